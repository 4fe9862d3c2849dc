#include "report/reporttext.h"

#include "ui/text/languagetable.h"

#include <QString>

#include <array>

namespace report {

namespace {

// The words only the report uses, beside the program's text table.
struct ReportWord
{
    std::string_view key;
    std::string_view english;
    std::string_view chinese;
};

constexpr std::array<ReportWord, 27> kWords { {
    { "report.title", "Hand-over report", "交接报告" },
    { "report.cover", "Installation", "安装信息" },
    { "report.venue", "Venue", "场所" },
    { "report.room", "Room", "房间" },
    { "report.installer", "Installer", "安装者" },
    { "report.date", "Date", "日期" },
    { "report.note", "Note", "备注" },
    { "report.identity", "Processor", "处理器" },
    { "report.unit", "Unit", "设备" },
    { "report.firmware", "Firmware", "固件" },
    { "report.notRead", "not read", "未读取" },
    { "report.build", "Program", "程序" },
    { "report.runningMode", "Running mode", "运行模式" },
    { "report.family", "Running family", "运行类别" },
    { "report.running", "(running)", "（运行中）" },
    { "report.eq", "EQ", "EQ" },
    { "report.band", "Band", "段" },
    { "report.sum", "Sum", "合成" },
    { "report.speakerSlot", "Speaker preset {{slot}}", "音箱预设 {{slot}}" },
    { "report.compare", "Differences", "差异" },
    { "report.against", "{{b}} against {{a}}", "{{b}} 与 {{a}} 相比" },
    { "report.modeAgainst", "Stored mode {{mode}} against the defaults",
        "存储模式 {{mode}} 与默认值相比" },
    { "report.same", "No differences", "无差异" },
    { "report.count", "Differing fields", "不同的参数" },
    { "report.channel", "Channel", "通道" },
    { "report.page", "{{page}} / {{pages}}", "第 {{page}} / {{pages}} 页" },
    { "report.modesRead", "Stored modes read", "已读取的存储模式" },
} };

} // namespace

model::TextLookup textLookup(ui::text::Language language)
{
    return [language](std::string_view key) {
        for (const ReportWord &word : kWords) {
            if (word.key == key)
                return std::string(
                    language == ui::text::Language::En ? word.english : word.chinese);
        }
        const QString name = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
        QString found = ui::text::LanguageTable::of(language).find(name);
        if (found.isNull())
            found = ui::text::LanguageTable::of(ui::text::kFallbackLanguage).find(name);
        return found.isNull() ? std::string(key) : found.toStdString();
    };
}

} // namespace report
