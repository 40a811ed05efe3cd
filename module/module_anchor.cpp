// Keeps the module library non-empty; the subsystems add their own files.
