#pragma once

#include <QString>

// What --help and --version print.
QString HelpText();
QString VersionText();
