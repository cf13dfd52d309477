"""End-to-end tests: the program itself, in a terminal or redirected."""
