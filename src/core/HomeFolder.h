#pragma once

// The home folder as the program uses it.

// A HOME that is not an absolute path would move with the current folder:
// the data folder the first start proposes under it would be refused as
// relative at every start, and the home's lock and per-user settings would
// land wherever the program happened to start. It is taken from the folder
// the program starts in, as a shell's "cd" would take it, and put back into
// the environment absolute. Call first in main, before anything reads it.
void UseAbsoluteHome();
