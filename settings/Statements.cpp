/*
 * Builds SQL statement texts as byte strings. Numbers go in through QByteArray::number and text
 * through TextLiteral, while table names are inserted as given. The statements that read "old"
 * work only after AttachOldCatalogue has attached a database under that name.
 */
#include "settings/Statements.h"

namespace Statements {
namespace {
// The keys are stored as text, so they are compared through TextLiteral rather than as numbers.
const QByteArray OutputDirKey = "001";
const QByteArray SourceDirKey = "002";
}

QByteArray TextLiteral(const QByteArray& text)
{
    QByteArray doubled = text;
    // Every single quote is doubled inside the surrounding quotes, so it's becomes 'it''s'. The
    // copy keeps the caller's text unchanged, as replace works in place.
    return '\'' + doubled.replace('\'', "''") + '\'';
}

QByteArray SelectOptionList(const char* table)
{
    return "select cmbex_index,cmbex_name,cmbex_cmd from " + QByteArray(table) + " order by cmbex_index";
}

QByteArray SelectSavedIndex(int tag)
{
    return "select cmbex_index from cmbex_itemindex where cmbex_tag = " + QByteArray::number(tag);
}

QByteArray SelectOptionCommand(const char* table, int position)
{
    return "select cmbex_cmd from " + QByteArray(table) + " where cmbex_index = " + QByteArray::number(position);
}

QByteArray UpdateSavedIndex(int position, int tag)
{
    return "update cmbex_itemindex set cmbex_index = " + QByteArray::number(position)
        + " where cmbex_tag = " + QByteArray::number(tag);
}

QByteArray SelectQualityCommand(const QByteArray& level, const QByteArray& encoder)
{
    return "select cmbex_cmd from cmbex_vdoquality where cmbex_level = " + TextLiteral(level)
        + " and cmbex_encoder = " + TextLiteral(encoder);
}

QByteArray SelectOutputDir()
{
    return "select dir_name from savedir_videofile where dir_numb = " + TextLiteral(OutputDirKey);
}

QByteArray SelectSourceDir()
{
    return "select dir_name from savedir_videofile where dir_numb = " + TextLiteral(SourceDirKey);
}

QByteArray UpdateSourceDir(const QByteArray& folder)
{
    // Insert or replace works whether or not the row exists. The source folder has no row until
    // first saved, unlike UpdateOutputDir, which changes only a row that is already there.
    return "insert or replace into savedir_videofile (dir_numb, dir_name) values (" + TextLiteral(SourceDirKey) + ", "
        + TextLiteral(folder) + ")";
}

// Reads the integer SQLite keeps in the database header.
QByteArray SelectCatalogueVersion() { return "pragma user_version"; }

QByteArray AttachOldCatalogue(const QByteArray& path) { return "attach database " + TextLiteral(path) + " as old"; }

QByteArray CarryOverSavedFolders()
{
    // Old rows with no folder are skipped, so they cannot blank the fresh catalogue's folders.
    return "insert or replace into savedir_videofile (dir_numb, dir_name) "
           "select dir_numb, dir_name from old.savedir_videofile where dir_name is not null";
}

QByteArray CountOldTables(const char* table)
{
    // Counts matching entries in the attached file's schema. A result of 0 means the older file
    // lacks that table.
    return "select count(*) from old.sqlite_master where type = 'table' and name = " + TextLiteral(table);
}

QByteArray CarryOverSavedChoice(const char* table, int tag)
{
    const QByteArray name = table;
    // The subquery finds, in the fresh table, the index whose name equals the old entry saved
    // under this tag. It appears twice: as the new value, and in the where clause, which skips the
    // update when no name matches so the current choice stays instead of becoming null.
    const QByteArray entry = "(select fresh.cmbex_index from " + name + " fresh join old." + name
        + " earlier on earlier.cmbex_name = fresh.cmbex_name join old.cmbex_itemindex saved on saved.cmbex_index = "
          "earlier.cmbex_index and saved.cmbex_tag = "
        + QByteArray::number(tag) + ")";
    return "update cmbex_itemindex set cmbex_index = " + entry + " where cmbex_tag = " + QByteArray::number(tag)
        + " and " + entry + " is not null";
}

QByteArray SaveSwitch(int position, int tag)
{
    // Insert or replace creates the tag's row when the catalogue does not have it yet.
    return "insert or replace into cmbex_itemindex (cmbex_tag, cmbex_index) values (" + QByteArray::number(tag) + ", "
        + QByteArray::number(position) + ")";
}

QByteArray CarryOverSwitch(int tag)
{
    return "insert or replace into cmbex_itemindex (cmbex_tag, cmbex_index) select cmbex_tag, cmbex_index from "
           "old.cmbex_itemindex where cmbex_tag = "
        + QByteArray::number(tag);
}

QByteArray UpdateOutputDir(const QByteArray& folder)
{
    return "update savedir_videofile set dir_name = " + TextLiteral(folder) + " where dir_numb = "
        + TextLiteral(OutputDirKey);
}

} // namespace Statements
