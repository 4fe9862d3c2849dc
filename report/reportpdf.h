#pragma once

#include "report/reportdocument.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QLocale;
class QPainter;
class QRectF;
class QFont;

namespace report {

enum class PageSize { A4, Letter };

// "a4" / "letter", as the tool and the settings write them.
[[nodiscard]] std::optional<PageSize> pageSizeOf(const QString &name);
[[nodiscard]] QString pageSizeName(PageSize size);
// Letter where the locale's country prints on it (the United States, Canada, Mexico, the
// Philippines), else A4.
[[nodiscard]] PageSize defaultPageSize(const QLocale &locale);

// The report as a PDF document: a cover with the unit, one page (or more) per channel with its
// curves as vector paths and its tables broken across pages with their heads repeated, the
// compare summary, the report's title, the unit and the page number on every page. Chinese
// text in WenQuanYi Micro Hei (embedded), the rest in it or DejaVu Sans. Needs a
// QGuiApplication (fonts); the thread it lives on.
[[nodiscard]] QByteArray reportPdf(const ReportDocument &document, PageSize size);

// One equalizer's curve drawn into `area` with the painter's own units: grid, bands, filters
// and the summed response in print colours, `sumCaption` in the legend, labels in `font`.
void paintCurve(QPainter &painter, const QRectF &area, const CurveInput &input,
    const QString &sumCaption, const QFont &font);

} // namespace report
