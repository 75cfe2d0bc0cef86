/*
 * Turns batch rows into the list file's JSON and back, and decides what kept rows mean when the
 * program starts again. Writing sends a head, each row as its own compact object, and a tail, so
 * the bytes match what the JSON classes would write for the whole document. Reading checks the
 * kind, the version and the rows array, then reads each row through TRowReader. TRowReader refuses
 * a field of the wrong kind and gives a missing field a new row's value. RestoreBatchRows then
 * turns interrupted rows and rows whose source is gone into failures.
 */
#include "batch/BatchListFile.h"
#include "batch/SourceFactsJson.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

constexpr const char* FileKind = "Movarin batch list";
constexpr int FileVersion = 1;

struct TStateName {
    TRowState state;
    const char* name;
};
// The one table used both for writing state names and for reading them back. A state not listed is
// written as an empty name, which State refuses on reading.
constexpr TStateName StateNames[] = {{TRowState::Waiting, "waiting"},
                                     {TRowState::Converting, "converting"},
                                     {TRowState::Completed, "completed"},
                                     {TRowState::Failed, "failed"},
                                     {TRowState::Stopped, "stopped"}};

QString NameOf(TRowState state)
{
    for (const TStateName& known : StateNames)
        if (known.state == state)
            return QString::fromLatin1(known.name);
    return {};
}

[[noreturn]] void Refuse(const QString& why) { throw std::runtime_error(why.toStdString()); }

// Reads one row's fields; a field that is there must have its kind, one
// that is missing takes the value a new row has.
class TRowReader {
public:
    TRowReader(QJsonObject object, qsizetype number) : m_object(std::move(object)), m_number(number) {}

    QString Text(const char* key) const { return Field(key, QJsonValue::String).toString(); }
    bool Flag(const char* key) const { return Field(key, QJsonValue::Bool).toBool(); }
    // JSON numbers are doubles; the cast truncates toward zero, so 42.9 reads as 42.
    qint64 Number(const char* key) const { return qint64(Field(key, QJsonValue::Double).toDouble()); }
    QStringList Texts(const char* key) const
    {
        QStringList texts;
        // One element that is not a string refuses the whole row, naming the array's key.
        for (const QJsonValue& value : Field(key, QJsonValue::Array).toArray()) {
            if (!value.isString())
                Wrong(key);
            texts << value.toString();
        }
        return texts;
    }
    TRowState State() const
    {
        const QString name = Text("state");
        for (const TStateName& known : StateNames)
            if (name == QLatin1String(known.name))
                return known.state;
        // Unlike the other fields, a missing state is refused as well: it defaults to an empty
        // name, which matches no entry.
        Wrong("state");
    }

private:
    QJsonValue Field(const char* key, QJsonValue::Type kind) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        // A missing key gives an empty string, false, 0 or an empty array. A JSON null is present
        // but of the wrong kind, so it is refused.
        if (value.isUndefined())
            return QJsonValue(kind);
        if (value.type() != kind)
            Wrong(key);
        return value;
    }
    [[noreturn]] void Wrong(const char* key) const
    {
        Refuse(QStringLiteral("Row %1 has an unreadable %2.").arg(m_number).arg(QLatin1String(key)));
    }

    // Its own, shared copy: a reader is made from the object a JSON value
    // gives, which lives only as long as the statement that asks for it.
    const QJsonObject m_object;
    qsizetype m_number;
};

TBatchRow ReadRow(const QJsonValue& value, qsizetype number)
{
    if (!value.isObject())
        Refuse(QStringLiteral("Row %1 is not a row.").arg(number));
    const TRowReader field(value.toObject(), number);
    TBatchRow row;
    row.source = field.Text("source");
    // The source is the one field a row cannot do without, even though a missing key would
    // otherwise default to empty.
    if (row.source.isEmpty())
        Refuse(QStringLiteral("Row %1 has no source.").arg(number));
    row.addedFrom = field.Text("addedFrom");
    row.type = field.Text("type");
    row.size = field.Text("size");
    row.playingTime = field.Text("playingTime");
    row.playingTimeRead = field.Flag("playingTimeRead");
    row.state = field.State();
    row.percent = field.Number("percent");
    row.toolTip = field.Text("toolTip");
    row.warning = field.Flag("warning");
    row.notes = field.Texts("notes");
    row.output = field.Text("output");
    row.outputExistedBefore = field.Flag("outputExistedBefore");
    row.sourceInTrash = field.Text("sourceInTrash");
    // Kept facts that cannot be read cost one more reading, not the list.
    if (const QJsonValue kept = value.toObject().value("reading"); kept.isObject())
        if (const std::optional<TSourceReading> reading = KeptReadingFromJson(
                kept.toObject(), {row.type, row.size, row.playingTime, row.playingTimeRead}))
            TakeReading(row, *reading);
    return row;
}

QJsonObject RowJson(const TBatchRow& row)
{
    QJsonObject object{{"source", row.source},
                       {"addedFrom", row.addedFrom},
                       {"type", row.type},
                       {"size", row.size},
                       {"playingTime", row.playingTime},
                       {"playingTimeRead", row.playingTimeRead},
                       {"state", NameOf(row.state)},
                       {"percent", row.percent},
                       {"toolTip", row.toolTip},
                       {"warning", row.warning},
                       {"notes", QJsonArray::fromStringList(row.notes)},
                       {"output", row.output},
                       {"outputExistedBefore", row.outputExistedBefore},
                       {"sourceInTrash", row.sourceInTrash}};
    // The reading key appears only when the row has a reading to keep; ReadRow treats its absence
    // as nothing kept.
    if (const std::optional<TSourceReading> reading = KeptReading(row))
        object.insert("reading", KeptReadingJson(*reading));
    return object;
}

} // namespace

bool WriteBatchListJson(QIODevice& device, TRowsView rows)
{
    // The document's compact form, with its keys in their sorted order, as
    // the JSON classes write it; only the rows come one by one.
    const QByteArray head = QByteArrayLiteral(R"({"kind":")") + FileKind + R"(","rows":[)";
    const QByteArray tail = QByteArrayLiteral(R"(],"version":)") + QByteArray::number(FileVersion) + '}';
    // A short write stops at once with false, leaving whatever part was already written on the
    // device.
    if (device.write(head) != head.size())
        return false;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        // A comma goes before every row but the first, so no comma trails the last row.
        const QByteArray row = (index == 0 ? QByteArray() : QByteArray(","))
            + QJsonDocument(RowJson(rows[index])).toJson(QJsonDocument::Compact);
        if (device.write(row) != row.size())
            return false;
    }
    return device.write(tail) == tail.size();
}

QByteArray BatchListJson(TRowsView rows)
{
    QByteArray json;
    QBuffer buffer(&json);
    buffer.open(QIODevice::WriteOnly);
    // The text goes through the same streaming writer, so the in-memory form is byte for byte what
    // a file would get.
    WriteBatchListJson(buffer, rows);
    return json;
}

QList<TBatchRow> ReadBatchListJson(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        Refuse(QStringLiteral("It is not JSON: %1 at byte %2.").arg(error.errorString()).arg(error.offset));
    // A document that is not an object gives an empty object here, which the kind check then
    // refuses.
    const QJsonObject list = document.object();
    if (list.value("kind").toString() != QLatin1String(FileKind))
        Refuse(QStringLiteral("It is not a batch list."));
    // A missing version reads as 0 and is refused. The message shows the value as text, so version
    // 2 gives "Its version 2 is not one this program reads."
    if (list.value("version").toInt() != FileVersion)
        Refuse(QStringLiteral("Its version %1 is not one this program reads.").arg(list.value("version").toVariant().toString()));
    if (!list.value("rows").isArray())
        Refuse(QStringLiteral("It holds no rows."));
    QList<TBatchRow> rows;
    const QJsonArray kept = list.value("rows").toArray();
    rows.reserve(kept.size());
    for (qsizetype index = 0; index < kept.size(); ++index)
        rows.append(ReadRow(kept.at(index), index + 1));
    return rows;
}

TRestoredBatchList RestoreBatchRows(QList<TBatchRow> rows, const std::function<bool(const QString&)>& sourceExists)
{
    TRestoredBatchList restored;
    for (TBatchRow& row : rows) {
        QStringList failures;
        // The output joins the removal list only when it has a name and was not there before the
        // conversion began.
        if (row.state == TRowState::Converting) {
            failures << InterruptedToolTip;
            if (!row.outputExistedBefore && !row.output.isEmpty())
                restored.unfinishedOutputs << row.output;
        }
        // A source this program moved to the trash is gone on purpose.
        const bool trashedOnPurpose = row.state == TRowState::Completed && !row.sourceInTrash.isEmpty();
        // sourceExists is not asked about a completed row whose source went to the trash.
        if (!trashedOnPurpose && !sourceExists(row.source))
            failures << MissingSourceToolTip;
        if (failures.isEmpty())
            continue;
        // Rows with no failures stay exactly as kept. Failures are joined by line breaks, so a row
        // that was interrupted and has also lost its source shows both messages, and its warning
        // and notes are cleared.
        row.state = TRowState::Failed;
        row.toolTip = failures.join('\n');
        row.warning = false;
        row.notes.clear();
    }
    restored.rows = std::move(rows);
    return restored;
}
