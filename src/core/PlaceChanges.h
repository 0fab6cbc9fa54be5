#pragma once

// Which parts of a window's place on the screen the transcriber has changed
// since the program last put the window there: where it stands, its width,
// its height. Only those are stored over what the settings hold; a place or
// size the program gave the window (a stored one fitted to the screen, or
// one of its own choosing) or the window manager gave it as it came up
// never is. A width or height the settings held none of is the window's own
// and counts as changed, so that it is stored.
struct PlaceChanges
{
    bool place = true;
    bool width = true;
    bool height = true;
};
