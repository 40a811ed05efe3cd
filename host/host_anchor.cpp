// Keeps the host library non-empty.
