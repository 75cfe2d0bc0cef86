#pragma once

#include <QByteArray>

// The texts of every statement the program runs. Values are written into the
// text: numbers in decimal, text as a quoted literal.
namespace Statements {

// Choices of the window that are no catalogue selectors, kept beside the
// selectors' saved entries under tags of their own. A catalogue without the
// row reads as 0, the first choice.
inline constexpr int OutputPlacementTag = 10; // where outputs go
inline constexpr int TrashSourcesTag = 11;    // 1: a converted source goes to the trash

QByteArray TextLiteral(const QByteArray& text);

QByteArray SelectOptionList(const char* table);
QByteArray SelectSavedIndex(int tag);
QByteArray SelectOptionCommand(const char* table, int position);
QByteArray UpdateSavedIndex(int position, int tag);
// Saves a choice whose row a catalogue may not have yet (the switches below).
QByteArray SaveSwitch(int position, int tag);
QByteArray SelectQualityCommand(const QByteArray& level, const QByteArray& encoder);
QByteArray SelectOutputDir();
// The folder the Add dialog was last left in; no record until it was used.
QByteArray SelectSourceDir();
QByteArray UpdateSourceDir(const QByteArray& folder);

// The catalogue's generation, raised whenever its entries change meaning.
QByteArray SelectCatalogueVersion();
// Carrying a user's settings from an older catalogue, attached as "old",
// into a fresh one: the saved folders as they are, and a saved choice where
// an entry of the same name is still there.
QByteArray AttachOldCatalogue(const QByteArray& path);
QByteArray CarryOverSavedFolders();
QByteArray CarryOverSavedChoice(const char* table, int tag);
// How many tables of this name the attached older file has: a selector
// added since has none, and its starting choice stays.
QByteArray CountOldTables(const char* table);
QByteArray CarryOverSwitch(int tag);
QByteArray UpdateOutputDir(const QByteArray& folder);

} // namespace Statements
