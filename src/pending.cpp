// Do-nothing stand-ins for calls into code that is not written yet, grouped by the file that will hold them.
