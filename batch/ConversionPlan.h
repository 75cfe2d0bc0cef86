#pragma once

#include "batch/SourceFacts.h"
#include "settings/OptionKinds.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

// How one source is converted with the chosen options: which streams go
// into the output, the converter arguments between the source and the output,
// and what had to be adapted. Choices that cannot work for this source are
// refused before the converter starts.

// One selector's choice: the entry the user sees and the catalogue's
// fragment behind it.
struct TChoice {
    QString name;
    QByteArray fragment;
};
using TChoices = std::array<TChoice, OptionKinds.size()>;

// A choice that cannot work for the source; the message names the conflict
// and the choice to change.
class EChoiceConflict : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A bitrate entry of the catalogue that asks for a constant quality instead:
// "quality:standard". What the level means depends on the encoder.
inline constexpr char QualityPrefix[] = "quality:";

// A codec entry that copies each stream the container holds as it is and
// encodes the others with the rest of the fragment:
// "copy-when-possible -c:v libx264 -pix_fmt yuv420p".
inline constexpr char CopyWhenPossibleWord[] = "copy-when-possible";

// The arguments a quality level stands for with one encoder, as the
// catalogue keeps them; nothing when it keeps none.
using QualityArguments = std::function<std::optional<QByteArray>(const QByteArray& level, const QString& encoder)>;

struct TConversionPlan {
    // Command-line text: the stream selection and the options, fragments in
    // the selectors' order.
    QByteArray arguments;
    // What was adapted, copied or left out, one sentence each, for the row's
    // tool tip.
    QStringList notes;
    // The output's extension without the dot, after the chosen container.
    QByteArray extension = "mp4";
    // The most bytes the output may take, when the user named a size.
    std::optional<qint64> sizeTarget;
    // What encodes the picture; empty when it is copied.
    QString videoEncoder;
};

TConversionPlan PlanConversion(const TSourceFacts& source, const TChoices& choices, const QualityArguments& quality);
