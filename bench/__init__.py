"""The benchmarks written in Python, run from the source tree as modules."""
