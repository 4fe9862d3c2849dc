/*
 * Builds the compressor column from four row descriptions and converts between the integers a
 * field holds and the text its value box shows. rows() attaches a pair of converters to each row,
 * and the constructor has the panel's builder turn the rows into widgets. The text-to-value
 * direction may give a fraction and checks no range; text that is not a number gives no value at
 * all.
 */
#include "ui/panels/compressorblock.h"

#include "ui/panels/headinglabel.h"
#include "ui/panels/panelbuilder.h"

#include <QVBoxLayout>

namespace ui {

namespace {

// The output scale sits this many dB above the microphone scale.
constexpr double kLineOffsetDb = 14;

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

CompressorBlock::CompressorBlock(
    PanelBuilder &builder, const QString &section, Form form, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new HeadingLabel(QStringLiteral("tab.compressor"), nullptr, this));
    for (const PanelRow &row : rows(section, form))
        column->addWidget(builder.build(row));
    column->addStretch(1);
}

std::vector<PanelRow> CompressorBlock::rows(const QString &section, Form form)
{
    const QString prefix = section + u'.';
    PanelRow threshold = PanelRow::named(
        QStringLiteral("comp.thrsh"), prefix + u"compThrsh", QStringLiteral("dBu"));
    // The form is captured by value because the converters live on in the row after this call has
    // returned.
    threshold.convert = [form](int value) { return thresholdText(value, form); };
    threshold.convertBack = [form](const QString &text) { return thresholdFromText(text, form); };

    PanelRow attack = PanelRow::named(
        QStringLiteral("comp.attack"), prefix + u"compAttack", QStringLiteral("ms"));
    attack.convert = &CompressorBlock::attackText;
    attack.convertBack = &CompressorBlock::attackFromText;

    // The copy brings attack's unit along, so what differs has to be replaced, and
    // takeFieldRange() runs after the new path is set.
    PanelRow release = attack;
    release.labelKey = QStringLiteral("comp.release");
    release.path = prefix + u"compRelease";
    release.takeFieldRange();
    release.convert = &CompressorBlock::releaseText;
    release.convertBack = &CompressorBlock::releaseFromText;

    PanelRow ratio = PanelRow::named(QStringLiteral("comp.ratio"), prefix + u"compRatio");
    ratio.convert = &CompressorBlock::ratioText;
    ratio.convertBack = &CompressorBlock::ratioFromText;
    return { threshold, attack, release, ratio };
}

QString CompressorBlock::thresholdText(int value, Form form)
{
    const double db = value / 10.0;
    return oneDecimal(form == Form::Microphone ? db : kLineOffsetDb + db);
}

std::optional<double> CompressorBlock::thresholdFromText(const QString &text, Form form)
{
    const auto db = number(text);
    if (!db)
        return std::nullopt;
    // Output form: -100 shows as 14 - 10 = "4.0", and typing 4 gives (4 - 14) * 10 = -100 again.
    return (form == Form::Microphone ? *db : *db - kLineOffsetDb) * 10;
}

QString CompressorBlock::attackText(int value)
{
    return oneDecimal(value / 2.0);
}

std::optional<double> CompressorBlock::attackFromText(const QString &text)
{
    const auto ms = number(text);
    return ms ? std::optional<double>(*ms * 2) : std::nullopt;
}

QString CompressorBlock::releaseText(int value)
{
    return QString::number(value * 10);
}

std::optional<double> CompressorBlock::releaseFromText(const QString &text)
{
    const auto ms = number(text);
    return ms ? std::optional<double>(*ms / 10) : std::nullopt;
}

QString CompressorBlock::ratioText(int value)
{
    // Two scales meet at 100: below it the value counts tenths (35 shows "3.5"), from there on
    // whole steps (100 shows "10", 110 shows "20"). ratioFromText() switches at 10 to match.
    return value < 100 ? oneDecimal(value / 10.0) : QString::number(value - 90);
}

std::optional<double> CompressorBlock::ratioFromText(const QString &text)
{
    const auto ratio = number(text);
    if (!ratio)
        return std::nullopt;
    return *ratio < 10 ? *ratio * 10 : *ratio + 90;
}

} // namespace ui
