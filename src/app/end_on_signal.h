#pragma once

class ZEMBRITA;

// From now on SIGTERM (a desktop's logout) and SIGINT (Ctrl+C in a terminal) end the program
// as its "Exit" button does: a save in progress is cancelled and its temporary file removed,
// the port is closed and the choices stay as they were written. The handler only writes a byte
// to a pipe; the window's thread does the rest when its event loop (or a progress dialog's)
// next runs. Call once, with the window the program shows.
void endOnSignal(ZEMBRITA &window);
