// The real windows over the real client stack, offscreen: the same program once with its
// settings pointing at the TDS test server (texts as code-page-936 VARCHAR) and once at the
// embedded file it serves. The login with one and with several positions, each report window's
// filter lists, a run, an export and the list of the orders behind a totals figure show the same on both;
// a link lost while a list is read is told in the program's own form.

#include "DetailModel.h"
#include "DetailWindow.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "Program.h"
#include "RecordingMessenger.h"
#include "ReportWindow.h"
#include "RunWait.h"
#include "TdsServer.h"
#include "UiFixture.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace trellum;
using namespace trellum::test;

namespace {

// A save dialog that answers with the path set for it.
class PathDialog final : public SaveDialog {
public:
    // Both arguments are ignored and the stored path is returned every time, so each export of a
    // side lands at the file its constructor chose. An empty answer is never given.
    std::optional<QString> askSavePath(const QString&, const QString&) override { return path; }
    QString path;
};

// One program with its own settings store.
struct Side {
    // Declaration order matters. `dir` comes before `store`, whose initializer calls
    // `dir.filePath`. `program` comes last, so `session`, `messenger` and `dialog` exist before it
    // is built around them.
    QTemporaryDir dir;
    QString store = dir.filePath(QStringLiteral("Quorvel2011.conf"));
    AppSession session;
    RecordingMessenger messenger;
    PathDialog dialog;
    // Counts calls of the end callback passed to `program`. The login test expects it to stay 0.
    int ended = 0;
    Program program { session, messenger, dialog, [this] { ++ended; }, dir.path() };

    // The settings text is written to this side's own store and `session.settingsPath` is set
    // before `program.start`, called last, so the start finds both in place.
    explicit Side(const QString& settingsText)
    {
        QFile f(store);
        if (f.open(QIODevice::WriteOnly))
            f.write(settingsText.toUtf8());
        f.close();
        session.settingsPath = store;
        dialog.path = dir.filePath(QStringLiteral("report.xlsx"));
        program.start(QString());
    }
    // Gives null for a null widget instead of calling through it. `findChild` searches all
    // descendants by object name.
    template <typename T>
    T* in(QWidget* w, const QString& name) const
    {
        return w ? w->findChild<T*>(name) : nullptr;
    }
    // The results of `in` are used unchecked, so the login window must be showing with these three
    // children.
    void login(const QString& number, const QString& password)
    {
        in<QLineEdit>(program.loginWindow(), QStringLiteral("TxtUser"))->setText(number);
        in<QLineEdit>(program.loginWindow(), QStringLiteral("txtPassword"))->setText(password);
        QTest::mouseClick(in<QPushButton>(program.loginWindow(), QStringLiteral("cmdOK")), Qt::LeftButton);
    }
    // Gives an empty list when the position list is missing or hidden. That is how a
    // single-position login counts as 0 entries.
    QStringList positions() const
    {
        QStringList out;
        auto* list = in<QListWidget>(program.loginWindow(), QStringLiteral("List1"));
        for (int i = 0; list && list->isVisibleTo(program.loginWindow()) && i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // A click on the row's centre selects it, and a double click there activates it.
    void choosePosition(int row)
    {
        auto* list = in<QListWidget>(program.loginWindow(), QStringLiteral("List1"));
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The ten fields in a fixed order, compared between sides element by element. The login test
    // reads index 1, the employee name.
    QStringList record() const
    {
        const SessionState& s = session.state;
        return { s.EmployeeId, s.EmployeeName, s.DepartmentId, s.DepartmentName, s.PositionId, s.PositionName,
                 s.DepartmentCategoryId, s.DepartmentCategoryName, s.PositionCategoryId, s.PositionCategoryName };
    }
    // Gives null when there is no main window, as after a failed login. The action is triggered by
    // object name, and the window it shows is then looked up by `windowName`.
    QWidget* open(const QString& item, const QString& windowName)
    {
        if (!program.mainWindow())
            return nullptr;
        program.mainWindow()->findChild<QAction*>(item)->trigger();
        return program.mainWindow()->findChild<QWidget*>(windowName);
    }
};

QStringList comboEntries(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; combo && i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Each level adds one leading space, so the tree's shape is part of the comparison. A grandchild
// "x" becomes "  x".
void collect(QTreeWidgetItem* item, int depth, QStringList& out)
{
    out << QString(depth, QLatin1Char(' ')) + item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        collect(item->child(i), depth + 1, out);
}

QStringList treeEntries(QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        collect(tree->topLevelItem(i), 0, out);
    return out;
}

QStringList listEntries(QListWidget* list)
{
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Every cell of the grid as shown: its text and background.
QStringList gridCells(QTableView* grid)
{
    QStringList out;
    const QAbstractItemModel* m = grid ? grid->model() : nullptr;
    for (int r = 0; m && r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(r, c);
            row << m->data(i).toString() + QLatin1Char('/') + m->data(i, Qt::BackgroundRole).value<QBrush>().color().name();
        }
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// `m_dir` keeps the database file for the whole test case, and `m_server` serves it over TDS to
// the first side.
class WindowsOverTdsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;
    TdsServer m_server;

    // The `[DBConfig]` section names the test server and its credentials. The embedded variant
    // instead puts the database path after a "sqlite:" prefix.
    QString tdsSettings() const
    {
        return QStringLiteral("[DBConfig]\nSvr=%1\nUID=%2\nPWD=%3\nDBname=%4\n")
            .arg(m_server.svr(), TdsServer::user(), TdsServer::password(), TdsServer::database());
    }
    QString embeddedSettings() const { return QStringLiteral("[DBConfig]\nSvr=sqlite:%1\n").arg(m_db); }

private Q_SLOTS:
    // The database is written once. Each test function then re-serves the same file through
    // `init`.
    void initTestCase()
    {
        QVERIFY2(m_server.valid(), "run under run_with_server.py");
        m_db = writeNamesDatabase(m_dir.filePath(QStringLiteral("repair.db")), false);
        QVERIFY(!m_db.isEmpty());
    }

    // Runs before every test function and serves with no faults entry, unlike the serve
    // `reportWindow` asks for at its end.
    void init()
    {
        QVERIFY(m_server.serve(m_db, QJsonObject { { "text", "varchar" }, { "collation", "Chinese_PRC_CI_AS" } }));
    }

    void login_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("password");
        // 0 means the position list is not shown, so nothing is chosen.
        QTest::addColumn<int>("positions"); // entries offered; the first is chosen
        QTest::addColumn<bool>("main");
        QTest::newRow("one position") << "1001" << "1234" << 0 << true;
        QTest::newRow("several positions") << "1002" << "1234" << 3 << true;
        QTest::newRow("has left") << "1003" << "1234" << 0 << false;
        QTest::newRow("wrong password") << "1001" << "4321" << 0 << false;
    }

    // Both sides get the same credentials and the same choice. Messages, session record and
    // whether a main window opened must then match between them and with the row's expectation.
    void login()
    {
        QFETCH(QString, number);
        QFETCH(QString, password);
        QFETCH(int, positions);
        QFETCH(bool, main);
        Side tds(tdsSettings());
        Side embedded(embeddedSettings());
        tds.login(number, password);
        embedded.login(number, password);
        QCOMPARE(tds.positions().size(), positions);
        QCOMPARE(tds.positions(), embedded.positions());
        if (positions > 0) {
            tds.choosePosition(0);
            embedded.choosePosition(0);
        }
        QCOMPARE(tds.messenger.texts(), embedded.messenger.texts());
        QCOMPARE(tds.record(), embedded.record());
        QCOMPARE(bool(tds.program.mainWindow()), main);
        QCOMPARE(bool(embedded.program.mainWindow()), main);
        // This checks one character by value, so a wrong code-page conversion of the VARCHAR name
        // fails here even when both sides agree.
        if (number == QStringLiteral("1001") && main)
            QVERIFY(tds.record().value(1).endsWith(QStringLiteral("喆")));
        QCOMPARE(tds.ended, 0);
        // the login went over TDS
        QCOMPARE(m_server.log().value("logins").toArray().size(), 1);
    }

    void reportWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        // Also used as the column index passed to `openDetail` and `cellDetail`.
        QTest::addColumn<int>("figure"); // a column of figures whose totals cell lists its orders
        QTest::newRow("A") << "维修完成情况表" << "frm维修完成情况表" << 2;
        QTest::newRow("B") << "班组核算台账" << "frm班组核算台账New" << 4;
        QTest::newRow("C") << "维修工考绩汇总" << "frm维修工考绩汇总New" << 15;
        QTest::newRow("D") << "报修簿月底汇总" << "frm报修月底汇总New" << 3;
    }

    // The filter lists, a run with everything ticked, the export and the list behind the totals
    // row's figure, as on the embedded file.
    void reportWindow()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(int, figure);
        Side tds(tdsSettings());
        Side embedded(embeddedSettings());
        QList<QWidget*> windows;
        // Both sides log in as the single-position employee and open the same window, tds first,
        // so `windows[0]` is tds.
        for (Side* side : { &tds, &embedded }) {
            side->login(QStringLiteral("1001"), QStringLiteral("1234"));
            QWidget* w = side->open(item, window);
            QVERIFY(w);
            windows << w;
        }
        // Applies one reader to both windows and gives a pair: first tds, second embedded.
        auto both = [&](auto read) { return std::make_pair(read(windows[0]), read(windows[1])); };

        const auto regions = both([](QWidget* w) { return comboEntries(w->findChild<QComboBox*>(QStringLiteral("Combo1"))); });
        QCOMPARE(regions.first, regions.second);
        QCOMPARE(regions.first.size(), 4);
        const auto categories = both([](QWidget* w) { return listEntries(w->findChild<QListWidget*>(QStringLiteral("List1"))); });
        QCOMPARE(categories.first, categories.second);
        QVERIFY(categories.first.join(QString()).contains(QStringLiteral("犇镕")));

        // The same date range and the third region entry on both. The tree is read only after
        // this.
        for (QWidget* w : windows) {
            w->findChild<QDateEdit*>(QStringLiteral("DTPicker1"))->setDate(QDate(2026, 10, 1));
            w->findChild<QDateEdit*>(QStringLiteral("DTPicker2"))->setDate(QDate(2026, 11, 30));
            pickEntry(w->findChild<QComboBox*>(QStringLiteral("Combo1")), 2);
        }
        const auto tree = both([](QWidget* w) { return treeEntries(w->findChild<QTreeWidget*>(QStringLiteral("TreeView1"))); });
        QCOMPARE(tree.first, tree.second);
        QVERIFY(tree.first.size() > 2);
        // The expected character depends on the window: the ledger and performance windows look
        // for one text, the other two for another.
        QVERIFY(tree.first.join(QString()).contains(window.contains(QStringLiteral("台账")) || window.contains(QStringLiteral("考绩"))
                                                        ? QStringLiteral("赟")
                                                        : QStringLiteral("堃喆")));

        for (QWidget* w : windows) {
            w->findChild<QCheckBox*>(QStringLiteral("Check1"))->click();
            w->findChild<QCheckBox*>(QStringLiteral("Check2"))->click();
            w->findChild<QPushButton*>(QStringLiteral("Command5"))->click();
        }
        // Results are read only after both runs finish. `waitForRun` fails the test if a run does
        // not end.
        for (QWidget* w : windows)
            QVERIFY(waitForRun(*qobject_cast<ReportWindow*>(w)));
        QVERIFY2(tds.messenger.texts().isEmpty(), qPrintable(tds.messenger.texts().join('|')));
        const auto grid = both([](QWidget* w) { return gridCells(w->findChild<QTableView*>(QStringLiteral("MSFlexGrid1"))); });
        QCOMPARE(grid.first, grid.second);
        QVERIFY(grid.first.size() > 4);

        // Exports to each side's `dialog.path`. Only one message is expected per side.
        for (QWidget* w : windows)
            w->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        QCOMPARE(tds.messenger.texts().size(), 1);
        // The message may carry the export path, and each side has its own directory, so that path
        // is removed before comparing.
        QCOMPARE(tds.messenger.texts().first().replace(tds.dir.path(), QString()),
                 embedded.messenger.texts().first().replace(embedded.dir.path(), QString()));
        const QByteArray book = workbookParts(tds.dialog.path);
        QVERIFY(!book.isEmpty());
        QVERIFY(book == workbookParts(embedded.dialog.path));

        // the list window reads on a connection of its own, made as the run's is
        const auto lists = both([figure](QWidget* w) {
            auto* report = qobject_cast<ReportWindow*>(w);
            DetailWindow* list = report->openDetail(report->grid().rows() - 1, figure);
            QStringList out;
            if (!list || !QTest::qWaitFor([list] { return !list->reading(); }, 30000))
                return out;
            out << list->closingLine();
            for (int r = 0; r < list->model()->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < list->model()->columnCount(); ++c)
                    cells << list->model()->index(r, c).data().toString();
                out << cells.join(QLatin1Char('|'));
            }
            return out;
        });
        QVERIFY2(lists.first.size() > 1, qPrintable(lists.first.join('\n')));
        QCOMPARE(lists.first, lists.second);
        QVERIFY2(!lists.first.first().contains(QStringLiteral("不符")), qPrintable(lists.first.first()));
        // Still one message: reading the list must not add one.
        QCOMPARE(tds.messenger.texts().size(), 1);

        // a link lost while another list is read: told in the program's own form, nothing listed
        QVERIFY(m_server.serve(m_db, QJsonObject { { "text", "varchar" }, { "collation", "Chinese_PRC_CI_AS" },
                                                   { "faults", QJsonObject { { "drop", QJsonObject { { "statement", 0 }, { "rows", 0 } } } } } }));
        // Only the tds side is used, since only its link can drop. The scan looks for the first
        // non-fixed row above the totals row whose cell in `figure` has a list.
        auto* report = qobject_cast<ReportWindow*>(windows[0]);
        int row = report->grid().fixedRows();
        while (row < report->grid().rows() - 1 && !report->cellDetail(row, figure))
            ++row;
        DetailWindow* lost = report->openDetail(row, figure);
        // The row bound confirms such a row was found rather than the scan stopping at the totals
        // row.
        QVERIFY(lost && row < report->grid().rows() - 1);
        QVERIFY(QTest::qWaitFor([lost] { return !lost->reading(); }, 30000));
        // Nothing is listed, and the lost link adds exactly one message, whose start is checked
        // against the program's error-code form.
        QVERIFY(!lost->listed());
        QCOMPARE(tds.messenger.texts().size(), 2);
        QVERIFY2(tds.messenger.texts().last().startsWith(QStringLiteral("错误码: 20017")), qPrintable(tds.messenger.texts().last()));
    }
};

// The test drives real widgets, so the application object is created here.
QTEST_MAIN(WindowsOverTdsTest)
#include "WindowsOverTdsTest.moc"
