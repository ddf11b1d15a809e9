// The file dialogs reach where users keep files: the side bar's places, and a listing in
// which the samples' names, sizes, types and dates show whole.

#include "AppTestSupport.h"

#include "FileDialogPlaces.h"

#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace {

// The width the widest item of a column of the listing asks for, as its delegate paints it.
int widestItem(const QTreeView &view, int column)
{
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
    option.features = column == 0 ? QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay
                                  : QStyleOptionViewItem::HasDisplay;
    int widest = 0;
    const QAbstractItemModel &model = *view.model();
    for (int row = 0; row < model.rowCount(view.rootIndex()); ++row) {
        const QModelIndex index = model.index(row, column, view.rootIndex());
        int width = view.itemDelegateForIndex(index)->sizeHint(option, index).width();
        if (column == 0)
            width += view.indentation() * (view.rootIsDecorated() ? 1 : 0);
        widest = std::max(widest, width);
    }
    return widest;
}

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void userVolumes_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("offered");
#ifdef _WIN32
        QTest::newRow("system drive") << QDir::rootPath() << QByteArray("NTFS") << false;
        QTest::newRow("USB stick") << "E:/" << QByteArray("FAT32") << true;
        QTest::newRow("clinic share") << "Z:/" << QByteArray("NTFS") << true;
#else
        QTest::newRow("USB stick") << "/media/anna/STICK" << QByteArray("vfat") << true;
        QTest::newRow("USB stick, udisks") << "/run/media/anna/STICK" << QByteArray("exfat") << true;
        QTest::newRow("mounted by hand") << "/mnt/backup" << QByteArray("ext4") << true;
        QTest::newRow("clinic share") << "/srv/clinic" << QByteArray("cifs") << true;
        QTest::newRow("NFS home") << "/net/results" << QByteArray("nfs4") << true;
        QTest::newRow("root") << "/" << QByteArray("ext4") << false;
        QTest::newRow("boot") << "/boot" << QByteArray("ext4") << false;
        QTest::newRow("proc") << "/proc" << QByteArray("proc") << false;
        QTest::newRow("runtime folder") << "/run/user/1000" << QByteArray("tmpfs") << false;
        QTest::newRow("snap") << "/snap/core/1" << QByteArray("squashfs") << false;
        QTest::newRow("tmpfs under /mnt") << "/mnt/scratch" << QByteArray("tmpfs") << false;
#endif
    }

    void userVolumes()
    {
        QFETCH(QString, root);
        QFETCH(QByteArray, type);
        QFETCH(bool, offered);
        QCOMPARE(isUserVolume(root, type), offered);
    }

    void sideBarHoldsThePlaces()
    {
#ifdef _WIN32
        // Windows keeps the user's folders in the profile, wherever HOME points: the places
        // are the ones the system names.
        const QString homePath = QDir::homePath();
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QVERIFY(QDir().mkpath(desktop));
        QVERIFY(QDir().mkpath(documents));
#else
        QTemporaryDir home;
        const QString homePath = home.path();
        const QByteArray homeBefore = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        const auto restore = qScopeGuard([&homeBefore] { qputenv("HOME", homeBefore); });
        for (const char *folder : {"Desktop", "Documents"})
            QVERIFY(QDir(home.path()).mkdir(folder));
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(desktop, home.filePath("Desktop"));
#endif

        TestProgram program;
        program.show();
        program.confirmAbout();
        QList<QUrl> places;
        chooseData(program, [&places](QFileDialog *dialog) {
            places = dialog->sidebarUrls();
            dialog->reject();
        });
        QList<QUrl> expected{QUrl("file:"), QUrl::fromLocalFile(homePath), QUrl::fromLocalFile(desktop),
                             QUrl::fromLocalFile(documents)};
#ifdef _WIN32
        if (QFileInfo(downloads).isDir())
            expected << QUrl::fromLocalFile(downloads);
#endif
        expected << QUrl::fromLocalFile(program.folder->path() + "/Data")
                 << QUrl::fromLocalFile(program.resultsFolder());
        QCOMPARE(places.mid(0, expected.size()), expected);
        // Downloads does not exist in the Linux home made here; the rest are volumes users brought.
        for (const QUrl &place : places.mid(expected.size()))
            QVERIFY2(QStorageInfo(place.toLocalFile()).rootPath() == QDir::cleanPath(place.toLocalFile()),
                     qPrintable(place.toString()));
    }

    void listingShowsDetailsWhole()
    {
        TestProgram program;
        program.show();
        program.confirmAbout();
        bool whole = false;
        QString seen;
        chooseData(program, [&](QFileDialog *dialog) {
            auto *details = dialog->findChild<QTreeView *>("treeView");
            QVERIFY(details != nullptr && details->isVisible());
            // Until the folder is listed, with the samples in it.
            QTRY_VERIFY(details->model()->rowCount(details->rootIndex()) >= 6);
            QTest::qWait(300);
            whole = dialog->frameGeometry().width() <= dialog->screen()->availableGeometry().width();
            for (int column = 0; column < 4; ++column) {
                const int needed = widestItem(*details, column);
                const int given = details->header()->sectionSize(column);
                seen += QString("%1: %2 of %3; ").arg(column).arg(given).arg(needed);
                whole = whole && given >= needed;
            }
            whole = whole && details->header()->length() <= details->viewport()->width();
            dialog->reject();
        });
        QVERIFY2(whole, qPrintable(seen));
    }

    // A folder renamed or removed while the program runs, after the dialog showed it or while
    // the dialog shows it or a folder in it: the change is made (the dialog holds no folder
    // open, where Windows would keep a removed folder until the last handle on it closes, and
    // refuses to rename a folder above one that is open), and the dialog lists the folder above
    // as it is now, none of the files that are gone.
    void listingNeverShowsFilesThatAreGone_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<bool>("whileOpen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Data renamed after the dialog closed") << false << false << "Data";
        QTest::newRow("Data removed after the dialog closed") << true << false << "Data";
        QTest::newRow("Data renamed while the dialog shows it") << false << true << "Data";
        QTest::newRow("Data removed while the dialog shows it") << true << true << "Data";
        QTest::newRow("Data renamed while the dialog shows a folder in it") << false << true << "Data/March";
        QTest::newRow("Data removed while the dialog shows a folder in it") << true << true << "Data/March";
    }

    void listingNeverShowsFilesThatAreGone()
    {
        QFETCH(bool, removed);
        QFETCH(bool, whileOpen);
        QFETCH(QString, shown);
        TestProgram program;
        program.show();
        program.confirmAbout();
        const QString above = program.folder->path();
        const QString data = above + "/Data";
        const bool inner = shown != "Data";
        if (inner) {
            QVERIFY(QDir(above).mkpath(shown));
            for (const QString &sample : QDir(data).entryList(QDir::Files))
                QVERIFY(QFile::copy(data + "/" + sample, above + "/" + shown + "/" + sample));
        }
        const auto change = [&] {
            return removed ? QDir(data).removeRecursively() : QDir().rename(data, above + "/Data, March");
        };
        const auto listedIn = [](QFileDialog *dialog) {
            auto *details = dialog->findChild<QTreeView *>("treeView");
            QStringList names;
            const QModelIndex root = details->rootIndex();
            for (int row = 0; row < details->model()->rowCount(root); ++row)
                names << details->model()->index(row, 0, root).data().toString();
            return names;
        };
        // What the folder above holds once the change is made.
        const auto aboveNow = [&above] { return QDir(above).entryList(QDir::AllDirs | QDir::NoDotAndDotDot); };
        QStringList before, after;
        bool changed = false;
        chooseData(program, [&](QFileDialog *dialog) {
            // Entered as a user enters it, by its name typed and Enter.
            if (inner)
                typeIntoFileDialog(dialog, above + "/" + shown);
            (void)QTest::qWaitFor([&] {
                return QFileInfo(dialog->directory().absolutePath()) == QFileInfo(above + "/" + shown) &&
                       listedIn(dialog).size() >= 6;
            });
            before = listedIn(dialog);
            if (whileOpen) {
                changed = change();
                (void)QTest::qWaitFor([&] { return (after = listedIn(dialog)) == aboveNow(); }, 10000);
            }
            dialog->reject();
        });
        if (!whileOpen) {
            changed = change();
            chooseData(program, [&](QFileDialog *dialog) {
                QTest::qWait(500);
                after = listedIn(dialog);
                dialog->reject();
            });
        }
        QVERIFY2(before.size() >= 6, qPrintable(before.join(", ")));
        QVERIFY(changed);
        QVERIFY(!QFileInfo::exists(data));
        QCOMPARE(after, aboveNow());
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
