/*
 * Holds the fixed texts that --help and --version print.
 */
#include "cli/HelpText.h"

QString HelpText()
{
    // The exit statuses listed here follow TExitStatus. The values 130 and 143 are 128 plus SIGINT
    // (2) and 128 plus SIGTERM (15).
    return QStringLiteral(
        "Usage: movarin [FILE|FOLDER]...\n"
        "       movarin --convert [OPTION]... FILE|FOLDER...\n"
        "       movarin --list-choices [--set \"SELECTOR=ENTRY\"]...\n"
        "\n"
        "Converts video files to MP4 or MKV with ffmpeg, using the choices saved in the window.\n"
        "\n"
        "Without --convert, opens the window with the files and folders added. When\n"
        "Movarin already runs, its window gets them (after its batch, when one runs)\n"
        "and comes to the front.\n"
        "\n"
        "  --convert            convert without a window, then exit\n"
        "  --output DIR         the output folder (default: the saved one)\n"
        "  --beside-source      put each output beside its source\n"
        "  --keep-folders       below the output folder, keep the folders found in the\n"
        "                       folders given\n"
        "                       (without these two, outputs go where the window puts them)\n"
        "  --set \"SELECTOR=ENTRY\"\n"
        "                       use ENTRY of SELECTOR for this run, by the names shown in\n"
        "                       the window; may be given more than once\n"
        "  --list-choices       print every selector with its entries; * marks the one used\n"
        "  --help               print this help and exit\n"
        "  --version            print the version and exit\n"
        "\n"
        "Progress goes to standard output, one updating line per file on a terminal and\n"
        "plain lines otherwise, then the outputs and a summary; each failure's cause goes\n"
        "to standard error. Ctrl+C stops the conversion and removes its unfinished output.\n"
        "\n"
        "Exit status: 0 every file converted, 1 some failed, 2 usage error, 3 nothing\n"
        "could start (no ffmpeg, no option catalogue, no output folder), 130 or 143\n"
        "stopped by Ctrl+C or SIGTERM.\n"
        "\n"
        "Examples:\n"
        "  movarin ~/Videos/holiday.mkv ~/Videos/Camera\n"
        "  movarin --convert --output ~/Videos/MP4 --set \"Video Size=Up to 720p\" *.avi\n"
        "  movarin --convert --beside-source ~/Videos/Camera\n");
}

// MOVARIN_VERSION has to be a string literal defined at build time, because it is joined to the
// text by literal concatenation.
QString VersionText() { return QStringLiteral("Movarin " MOVARIN_VERSION "\n"); }
