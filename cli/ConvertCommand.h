#pragma once

struct TStartRequest;

// Exit statuses of the forms without a window.
enum TExitStatus {
    ExitConverted = 0,  // every file was converted (or the listing printed)
    ExitSomeFailed = 1, // at least one file failed
    ExitUsage = 2,      // the command line could not be followed
    ExitCannotStart = 3 // nothing could start: no ffmpeg, no catalogue, no output folder
};

// --convert and --list-choices, from the user's working folder (where the
// catalogue is), with no display. A stop by SIGINT or SIGTERM ends with
// 128 + the signal. Messages go to standard error.
int RunWithoutWindow(const TStartRequest& request);
