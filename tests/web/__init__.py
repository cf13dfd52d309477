"""The page in a browser, and the module under node's WASI."""
