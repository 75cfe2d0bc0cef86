/*
 * Keeps a QTreeWidget in step with TBatchRows by following the model's signals. Appended rows
 * become new items at the same indices, and a changed row is refilled in place. Removed and
 * cleared rows leave the list, and a restore rebuilds the list from every row. Each handler relies
 * on the item at an index showing the row at that index, so the list must change only through
 * these signals.
 */
#include "components/FileListBinding.h"
#include "batch/BatchRows.h"
#include "components/ImageList.h"

#include <QTreeWidget>

namespace {

// A converting row shows Pause while paused. Completed falls out of the switch to Converted, which
// is also the mark for any value the cases do not name.
int MarkOf(const TBatchRow& row)
{
    switch (row.state) {
    case TRowState::Waiting:
        return TImageList::Added;
    case TRowState::Converting:
        return row.paused ? TImageList::Pause : TImageList::Converting;
    case TRowState::Failed:
        return TImageList::ConversionFailed;
    case TRowState::Stopped:
        return TImageList::Stopped;
    case TRowState::Completed:
        break;
    }
    return TImageList::Converted;
}

// A row's tool tip is kept once, in the source column, and shown over
// every column, instead of once per column of every row.
class TRowItem : public QTreeWidgetItem {
public:
    QVariant data(int column, int role) const override
    {
        // Every role except the tool tip reads its own column. A tool tip on any column is read
        // from SourceColumn.
        return QTreeWidgetItem::data(role == Qt::ToolTipRole ? TFileListBinding::SourceColumn : column, role);
    }
};

void Fill(QTreeWidgetItem* item, const TBatchRow& row, const TImageList& images)
{
    // The texts follow the column order, so the percentage lands in column 4, PercentColumn.
    const QString texts[] = {row.source, row.type, row.size, row.playingTime, PercentText(row.percent)};
    for (int column = 0; column < int(std::size(texts)); ++column)
        item->setText(column, texts[column]);
    item->setToolTip(TFileListBinding::SourceColumn, ShownToolTip(row));
    item->setIcon(TFileListBinding::SourceColumn, images.Icon(MarkOf(row)));
}

} // namespace

TFileListBinding::TFileListBinding(QTreeWidget* list, const TBatchRows* rows, const TImageList* images)
    : QObject(list), m_list(list), m_rows(rows), m_images(images)
{
    connect(rows, &TBatchRows::Appended, this, &TFileListBinding::Insert);
    connect(rows, &TBatchRows::Changed, this, &TFileListBinding::Show);
    // takeTopLevelItem hands the item back to the caller, so it is deleted here.
    connect(rows, &TBatchRows::Removed, this, [this](int index) { delete m_list->takeTopLevelItem(index); });
    connect(rows, &TBatchRows::Cleared, m_list, &QTreeWidget::clear);
    connect(rows, &TBatchRows::Restored, this, &TFileListBinding::ShowAll);
}

// Items filled before they join the list cost the list nothing: many rows
// come at once.
void TFileListBinding::Insert(int first, int count)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(count);
    for (int index = first; index < first + count; ++index) {
        items << new TRowItem;
        Fill(items.constLast(), m_rows->At(index), *m_images);
    }
    // Inserting at first keeps every later item's index equal to its row's new index.
    m_list->insertTopLevelItems(first, items);
}

// The item at index must already exist, which holds as long as Appended came before any Changed
// for that row.
void TFileListBinding::Show(int index) { Fill(m_list->topLevelItem(index), m_rows->At(index), *m_images); }

void TFileListBinding::ShowAll()
{
    // Old items are deleted first, then every row is inserted again from index 0.
    m_list->clear();
    Insert(0, m_rows->Count());
}
