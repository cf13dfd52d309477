"""The tests written in Python, run from the source tree as modules:
python3 -m tests.e2e.test_terminal, say."""
