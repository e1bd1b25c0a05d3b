#include "PdfExport.h"
#include "SheetTexts.h"

#include <QtTest>

#include <QImage>
#include <QPainter>

using namespace trellum;

namespace {

// A white picture at print resolution, where a glyph placed a little off shows.
QImage paper()
{
    QImage image(1600, 240, QImage::Format_RGB32);
    image.setDotsPerMeterX(23622); // 600 dots an inch
    image.setDotsPerMeterY(23622);
    image.fill(Qt::white);
    return image;
}

// The pixels of the page `pdf` shows at 100 dots an inch, through pdftoppm.
QImage pageImage(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), { QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-singlefile"), pdf });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage::fromData(p.readAllStandardOutput(), "PPM");
}

} // namespace

class TestSheetPainter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A text drawn from its laid-out glyphs lands on the very pixels QPainter::drawText gives it
    // in the same rectangle, for each alignment, bold or not.
    void glyphsWhereTheTextGoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("align");
        QTest::addColumn<double>("width");
        QTest::newRow("a figure, right") << QStringLiteral("1234.50") << false << int(Qt::AlignRight) << 1200.0;
        QTest::newRow("a zero, centred") << QStringLiteral("0") << false << int(Qt::AlignHCenter) << 300.0;
        QTest::newRow("a name, left") << QStringLiteral("张伟 (班组一)") << false << int(Qt::AlignLeft) << 1200.0;
        QTest::newRow("a bold title, centred") << QStringLiteral("报修簿月底汇总表") << true << int(Qt::AlignHCenter) << 1500.0;
        QTest::newRow("trailing blanks, right") << QStringLiteral("合计  ") << true << int(Qt::AlignRight) << 900.0;
    }
    void glyphsWhereTheTextGoes()
    {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QFETCH(int, align);
        QFETCH(double, width);
        const QRectF rect(40.5, 20.25, width, 180);

        QImage byPainter = paper();
        QImage byGlyphs = paper();
        {
            QPainter painter(&byPainter);
            SheetTexts texts(painter);
            painter.setFont(texts.font(QString(), bold, 11));
            painter.drawText(rect, align | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        {
            QPainter painter(&byGlyphs);
            SheetTexts texts(painter);
            const QFont& font = texts.font(QString(), bold, 11);
            const LaidText& laid = texts.laid(font, text);
            QVERIFY(laid.fromGlyphs);
            // a cell's fit is judged by the font metrics' size of the text
            const QFontMetricsF metrics(font, painter.device());
            QCOMPARE(laid.advance, metrics.horizontalAdvance(text));
            QCOMPARE(laid.height, metrics.height());
            SheetTexts::draw(painter, rect, Qt::Alignment(align), laid);
        }
        QVERIFY(byPainter != paper());
        QCOMPARE(byGlyphs, byPainter);
    }

    // A text the painter breaks or spreads itself is left to it.
    void controlsLeftToThePainter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("line feed") << QStringLiteral("上月\n结转");
        QTest::newRow("carriage return") << QStringLiteral("上月\r结转");
        QTest::newRow("tab") << QStringLiteral("上月\t结转");
        QTest::newRow("line separator") << QStringLiteral("上月") + QChar(QChar::LineSeparator) + QStringLiteral("结转");
    }
    void controlsLeftToThePainter()
    {
        QFETCH(QString, text);
        QImage image = paper();
        QPainter painter(&image);
        SheetTexts texts(painter);
        QVERIFY(!texts.laid(texts.font(QString(), false, 11), text).fromGlyphs);
    }

    // A text that runs over an empty neighbour with a fill stays in sight on the printed page:
    // the fill goes down first.
    void textOverAFilledNeighbour()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(),
                 "pdftoppm (poppler-utils, scripts/install-deps.sh) is needed");
        Sheet sheet;
        sheet.setColumnWidth(1, 4);
        sheet.setColumnWidth(2, 30);
        sheet.setText(1, 1, QStringLiteral("合计合计合计合计合计合计"));
        sheet.setFill({ 1, 2, 1, 2 }, 0x00FF00); // green
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("fill.pdf"));
        const DbStatus written = writeSheetPdf(sheet, pdf, QStringLiteral("fill"));
        QVERIFY2(!written, written ? qPrintable(written->description) : "");
        const QImage page = pageImage(pdf);
        QVERIFY(!page.isNull());

        // the green cell's extent, and the dark text pixels inside it
        QRect green;
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (const QColor c = page.pixelColor(x, y); c.green() > 200 && c.red() < 60 && c.blue() < 60)
                    green |= QRect(x, y, 1, 1);
        QVERIFY(green.width() > 50);
        for (int y = green.top(); y <= green.bottom(); ++y)
            for (int x = green.left(); x <= green.right(); ++x)
                dark += page.pixelColor(x, y).lightness() < 80 ? 1 : 0;
        QVERIFY2(dark > 20, qPrintable(QStringLiteral("%1 dark pixels in the filled cell").arg(dark)));
    }
};

QTEST_MAIN(TestSheetPainter)
#include "test_sheetpainter.moc"
