#pragma once

// Called before the application object is created: in a Wayland session with
// an X display the program asks for X11 (see player/PreviewDisplay.h), so
// that the player can draw into the mini player's panel. The request is taken
// back from the environment as soon as the application object has read it,
// so that programs started from here (a file manager, a browser) choose their
// own platform.
void ChooseDisplayPlatform();
