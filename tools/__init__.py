"""The developers' tools written in Python, run from the source tree as modules."""
