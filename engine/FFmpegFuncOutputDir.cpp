// The output folder: shown, chosen with the folder browser and remembered,
// opened in the file manager. The program never creates it. Beside it, where
// outputs go and what becomes of converted sources, remembered too.
#include "engine/FFmpegFunc.h"
#include "batch/OutputPlacement.h"
#include "settings/ProgramFolder.h"
#include "components/Dialogs.h"
#include "settings/SqliteQuery.h"
#include "settings/Statements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QUrl>

void TFFmpegFunc::LoadOutputDir()
{
    RunStatement(Statements::SelectOutputDir());
    const QByteArray saved = SqliteQuery.FieldAsString(0);
    JvEditDir->setText(SavedOrDefaultOutputDir(saved));
}

void TFFmpegFunc::ChooseOutputDir()
{
    const std::optional<QString> folder = BrowseForFolder(JvEditDir->window(), "Please select the folder");
    if (!folder)
        return;
    if (folder->isEmpty()) {
        JvEditDir->setText(DefaultOutputDir(ProgramFolder()));
        return;
    }
    JvEditDir->setText(*folder);
    RunStatement(Statements::UpdateOutputDir(folder->toUtf8()));
}

void TFFmpegFunc::LoadOutputChoices()
{
    RunStatement(Statements::SelectSavedIndex(Statements::OutputPlacementTag));
    FFmpegFrm->OutputPlacementBox->setCurrentIndex(int(OutputPlacementAt(SqliteQuery.FieldAsInteger(0))));
    RunStatement(Statements::SelectSavedIndex(Statements::TrashSourcesTag));
    FFmpegFrm->TrashSourcesBox->setChecked(SqliteQuery.FieldAsInteger(0) == 1);
}

void TFFmpegFunc::SaveOutputPlacement()
{
    RunStatement(Statements::SaveSwitch(FFmpegFrm->OutputPlacementBox->currentIndex(), Statements::OutputPlacementTag));
}

void TFFmpegFunc::SaveTrashChoice()
{
    RunStatement(Statements::SaveSwitch(FFmpegFrm->TrashSourcesBox->isChecked() ? 1 : 0, Statements::TrashSourcesTag));
}

void TFFmpegFunc::OpenOutputDir() { OpenOnDesktop(QUrl::fromLocalFile(JvEditDir->text())); }
