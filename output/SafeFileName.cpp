/*
 * Makes a text from the data into a file name by replacing unsafe characters, trimming dots and
 * blanks, and capping its UTF-8 length.
 */
#include "SafeFileName.h"

namespace trellum {

QString safeFileName(const QString& name)
{
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe += c.unicode() < 0x20 || c.unicode() == 0x7f || unsafe.contains(c) ? QChar(u'_') : c;
    qsizetype from = 0;
    qsizetype to = safe.size();
    auto trimmed = [](QChar c) { return c == QLatin1Char('.') || c.isSpace(); };
    while (from < to && trimmed(safe.at(from)))
        ++from;
    while (to > from && trimmed(safe.at(to - 1)))
        --to;
    safe = safe.mid(from, to - from);
    while (safe.toUtf8().size() > 200)
        safe.chop(safe.size() >= 2 && safe.at(safe.size() - 1).isLowSurrogate() ? 2 : 1);
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

} // namespace trellum
