// The browsing chain on real folders: a drive choice moves the directory list and the file
// list, the drives are read afresh as their list drops down, opening a folder moves the file
// list, the file list shows exactly the sound files, both lists follow what comes and goes on
// disk, a drive that can't be read is reported and changes nothing, a folder that goes takes
// neither list with it, and folders deleted or nested too deeply still open as far as they can.

#include <limits.h>
#include <sys/stat.h>

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "box_answerer.hpp"
#include "deep_folder.hpp"
#include "name_order_table.hpp"
#include "platform/file_system.hpp"
#include "test_archives.hpp"
#include "window/archive_member_lists.hpp"
#include "window/icon_pixels.hpp"
#include "window/qt/file_system_text.hpp"
#include "window_tests.hpp"

namespace corvalen::testing {

namespace {

void touch(const QString& path) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

// The directory list's entries from the root down to `folder`, open.
QStringList chainTo(const QString& folder) {
    return QStringList{"/"} + folder.split('/', Qt::SkipEmptyParts);
}

QStringList entryNames(const window::DirectoryList* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names.append(list->item(i)->text());
    return names;
}

}  // namespace

class BrowsingTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { QVERIFY(root_.isValid()); }

    void patternTable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("listed");
        QTest::newRow("lower-case spc") << "song.spc" << true;
        QTest::newRow("upper-case SPC") << "SONG.SPC" << true;
        QTest::newRow("save state ZST") << "x.ZST" << true;
        QTest::newRow("numbered state") << "y.zs3" << true;
        QTest::newRow("bare zs extension") << "z.zs" << true;
        QTest::newRow("zs then more") << "w.zs.bak" << true;
        QTest::newRow("text file") << "notes.txt" << false;
        QTest::newRow("short extension") << "a.sp" << false;
        QTest::newRow("spc without dot") << "spc" << false;
        QTest::newRow("spc then more") << "b.spc.txt" << false;
        QTest::newRow("hidden spc") << ".hidden.spc" << false;
    }

    void patternTable() {
        QFETCH(QString, name);
        QFETCH(bool, listed);
        const QString folder = freshFolder();
        touch(folder + "/" + name);
        touch(folder + "/anchor.spc");
        OpenForm open(folder);
        auto* files = open.control<window::FileList>("File1");
        QTRY_VERIFY(files->names().contains("anchor.spc"));
        QCOMPARE(files->names().contains(name), listed);
    }

    void foldersAreNotListedAsFiles() {
        const QString folder = freshFolder();
        QVERIFY(QDir(folder).mkdir("album.spc"));
        touch(folder + "/anchor.spc");
        OpenForm open(folder);
        auto* files = open.control<window::FileList>("File1");
        QTRY_COMPARE(files->names(), QStringList{"anchor.spc"});
    }

    void filesAreSortedByName() {
        const QString folder = freshFolder();
        for (const char* name : {"b.spc", "C.zst", "A.SPC", "a.spc"}) touch(folder + "/" + name);
        OpenForm open(folder);
        auto* files = open.control<window::FileList>("File1");
        QTRY_COMPARE(files->names(), (QStringList{"A.SPC", "a.spc", "b.spc", "C.zst"}));
        QCOMPARE(files->selectionMode(), QAbstractItemView::SingleSelection);
    }

    // The same order as the Windows face's, whatever the script: the table both faces share,
    // for files and for folders.
    void namesOfEveryScriptSortAsOnWindows() {
        const QString folder = freshFolder();
        QStringList files, folders;
        for (const std::string& name : namesInListOrder()) {
            files.append(QString::fromStdString(name));
            folders.append("dir " + files.back());
            touch(folder + "/" + files.back());
            QVERIFY(QDir().mkpath(folder + "/" + folders.back()));
        }
        OpenForm open(folder);
        QTRY_COMPARE(open.control<window::FileList>("File1")->names(), files);
        // The subfolders come last in the directory list, below the chain down to the folder.
        auto* directories = open.control<window::DirectoryList>("Dir1");
        QTRY_VERIFY(entryNames(directories).endsWith(folders.back()));
        const QStringList shown = entryNames(directories);
        QCOMPARE(shown.mid(shown.size() - folders.size()), folders);
    }

    void emptyFolderLeavesFileListEmpty() {
        const QString start = freshFolder();
        touch(start + "/anchor.spc");
        const QString empty = freshFolder();
        touch(empty + "/notes.txt");
        OpenForm open(start);
        auto* files = open.control<window::FileList>("File1");
        QTRY_COMPARE(files->names(), QStringList{"anchor.spc"});
        QSignalSpy listed(files, &window::FileList::listed);
        open.control<window::DirectoryList>("Dir1")->setPath(empty);
        QVERIFY(listed.wait());
        QCOMPARE(files->path(), empty);
        QCOMPARE(files->names(), QStringList{});
        QCOMPARE(open.form->selectedFileName(), std::string());
    }

    void driveChoiceUpdatesBothLists() {
        const QString first = freshFolder();
        const QString second = freshFolder();
        touch(first + "/one.spc");
        touch(second + "/two.spc");
        QVERIFY(QDir(second).mkdir("inside"));
        OpenForm open(first);
        auto* drives = open.control<window::DriveList>("Drive1");
        drives->setDrives({{first, "first"}, {second, "second"}});
        drives->setCurrentIndex(1);
        QCOMPARE(open.control<window::DirectoryList>("Dir1")->path(), second);
        auto* files = open.control<window::FileList>("File1");
        QCOMPARE(files->path(), second);
        QTRY_COMPARE(files->names(), QStringList{"two.spc"});
        QTRY_VERIFY(entryNames(open.control<window::DirectoryList>("Dir1")).endsWith("inside"));
    }

    void unreadableDriveChangesNothing() {
        const QString good = freshFolder();
        const QString gone = freshFolder() + "/not-mounted";
        touch(good + "/one.spc");
        OpenForm open(good);
        auto* drives = open.control<window::DriveList>("Drive1");
        drives->setDrives({{good, "good"}, {gone, "empty drive"}});
        drives->showDriveOf(good);
        auto* files = open.control<window::FileList>("File1");
        QTRY_COMPARE(files->names(), QStringList{"one.spc"});

        BoxAnswerer answerer;
        drives->setCurrentIndex(1);
        QCOMPARE(answerer.seen.size(), 1u);
        const SeenBox& box = answerer.seen.front();
        QCOMPARE(box.title, QStringLiteral("Corvalen"));
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(gone)), qPrintable(box.text));
        QVERIFY2(box.text.contains("No such file or directory"), qPrintable(box.text));
        QCOMPARE(open.control<window::DirectoryList>("Dir1")->path(), good);
        QCOMPARE(files->path(), good);
        QCOMPARE(files->names(), QStringList{"one.spc"});
        QCOMPARE(drives->chosenRoot(), good);
    }

    void openingAFolderUpdatesFileList_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("double click") << false;
        QTest::newRow("Enter") << true;
    }

    void openingAFolderUpdatesFileList() {
        QFETCH(bool, byEnter);
        const QString folder = freshFolder();
        QVERIFY(QDir(folder).mkpath("album"));
        QVERIFY(QDir(folder).mkpath(".cache"));
        touch(folder + "/album/track.zs1");
        OpenForm open(folder);
        auto* directories = open.control<window::DirectoryList>("Dir1");
        QTRY_VERIFY(entryNames(directories).endsWith("album"));
        QVERIFY(!entryNames(directories).contains(".cache"));
        QListWidgetItem* album = directories->item(directories->count() - 1);
        if (byEnter) {
            directories->setFocus();
            directories->setCurrentItem(album);
            QTest::keyClick(directories, Qt::Key_Return);
        } else {
            directories->scrollToItem(album);
            const QPoint centre = directories->visualItemRect(album).center();
            // A double click starts with a click, as it does for a user.
            QTest::mouseClick(directories->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(directories->viewport(), Qt::LeftButton, {}, centre);
        }
        QCOMPARE(directories->path(), folder + "/album");
        auto* files = open.control<window::FileList>("File1");
        QCOMPARE(files->path(), folder + "/album");
        QTRY_COMPARE(files->names(), QStringList{"track.zs1"});
    }

    // Names are bytes on disk; whatever is not UTF-8 comes back unchanged.
    void textKeepsNameBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("validUtf8");
        QTest::newRow("ascii") << QByteArray("song.spc") << true;
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 \xe3\x82\xbd\xf0\x9f\x8e\xb5.spc")
                               << true;
        QTest::newRow("latin-1") << QByteArray("caf\xe9.spc") << false;
        QTest::newRow("shift-jis") << QByteArray("\x83\x5c\x83\x93\x83\x4f.spc") << false;
        QTest::newRow("overlong slash") << QByteArray(
                                               "a\xc0\xaf"
                                               "b")
                                        << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80x") << false;
        QTest::newRow("cut short") << QByteArray("x\xe3\x81") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("lone continuation and ff") << QByteArray("\x80\xff") << false;
    }
    void textKeepsNameBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, validUtf8);
        const QString text = window::decodeKeepingBytes(bytes.toStdString());
        QCOMPARE(QByteArray::fromStdString(window::encodeKeepingBytes(text)), bytes);
        const QString shown = window::displayText(text);
        QCOMPARE(shown.contains(QChar(QChar::ReplacementCharacter)), !validUtf8);
        QVERIFY(!shown.toUcs4().contains(0xFFFFu));
        if (validUtf8) QCOMPARE(text, QString::fromUtf8(bytes));
    }

    void namesThatAreNotUtf8ReachThePlayerByteForByte() {
        const QString folder = freshFolder();
        const std::string album = folder.toStdString() + "/Caf\xe9";
        const std::string song = "\x83\x5c\x83\x93\x83\x4f.spc";
        QVERIFY(std::filesystem::create_directory(album));
        // Qt's own removal of the test folder reads names as UTF-8 and would miss these.
        const auto removeAlbum = qScopeGuard([&] { std::filesystem::remove_all(album); });
        std::ofstream(album + "/" + song) << "song";
        OpenForm open(folder);
        auto* directories = open.control<window::DirectoryList>("Dir1");
        const QString shownAlbum = QStringLiteral("Caf") + QChar(QChar::ReplacementCharacter);
        QTRY_VERIFY(entryNames(directories).endsWith(shownAlbum));
        directories->setFocus();
        directories->setCurrentItem(directories->item(directories->count() - 1));
        QTest::keyClick(directories, Qt::Key_Return);
        QTRY_COMPARE(entryNames(directories).size(), directories->count());
        QCOMPARE(directories->currentItem()->text(), shownAlbum);

        auto* files = open.control<window::FileList>("File1");
        QTRY_COMPARE(files->model()->rowCount(), 1);
        files->setCurrentIndex(files->model()->index(0, 0));
        QVERIFY(files->model()->index(0, 0).data().toString().contains(
            QChar(QChar::ReplacementCharacter)));
        open.platform.calls.clear();
        QTest::mouseClick(open.control<QAbstractButton>("Command1"), Qt::LeftButton);
        QCOMPARE(open.platform.callsTo("copyFile"),
                 std::vector<std::string>{"copyFile /opt/corvalen/spcplay.exe -> " + album +
                                          "/xxxx.exe"});
        QCOMPARE(open.platform.callsTo("startProgram"),
                 std::vector<std::string>{"startProgram [xxxx  -r 2 " + song + "] style 0"});
    }

    // From the root down to the current folder, then the subfolders one level deeper.
    void directoryListShowsPathAndSubfolders() {
        const QString folder = freshFolder();
        for (const char* name : {"b", "A", "c"}) QVERIFY(QDir(folder).mkdir(name));
        OpenForm open(folder);
        auto* directories = open.control<window::DirectoryList>("Dir1");
        QStringList expected{"/"};
        expected += folder.split('/', Qt::SkipEmptyParts);
        const auto depthOfCurrent = expected.size() - 1;
        expected += QStringList{"A", "b", "c"};
        QTRY_COMPARE(entryNames(directories), expected);
        for (int i = 0; i < directories->count(); ++i) {
            const auto wanted = i <= depthOfCurrent ? i : depthOfCurrent + 1;
            QCOMPARE(directories->item(i)->data(window::DirectoryList::kDepthRole).toInt(), wanted);
        }
        QCOMPARE(directories->currentRow(), depthOfCurrent);
    }

    void fileListFollowsChangesOnDisk() {
        const QString folder = freshFolder();
        touch(folder + "/kept.spc");
        OpenForm open(folder);
        auto* files = open.control<window::FileList>("File1");
        QTRY_COMPARE(files->names(), QStringList{"kept.spc"});
        files->setCurrentIndex(files->model()->index(0, 0));

        touch(folder + "/arrived.spc");
        QTRY_COMPARE(files->names(), (QStringList{"arrived.spc", "kept.spc"}));
        QCOMPARE(files->selectedName(), QStringLiteral("kept.spc"));
        QVERIFY(QFile::remove(folder + "/arrived.spc"));
        QTRY_COMPARE(files->names(), QStringList{"kept.spc"});
        QCOMPARE(open.form->selectedFileName(), std::string("kept.spc"));
    }

    // A set of songs in an archive stands among the subfolders with a box for its picture (an
    // open one on the path), opens like a folder one level down, and Play starts the player
    // beside it on the song named through it.
    void archivesStandAmongTheFoldersAndOpenLikeThem() {
        const QString folder = freshFolder();
        QVERIFY(QDir(folder).mkdir("Album"));
        const std::vector<std::uint8_t> song(100, 7);
        const std::vector<std::uint8_t> rar =
            storedRar({rarMember("01 First.spc", song), rarMember("Disc 2\\03 Title.spc", song)});
        std::ofstream(window::toFileSystemPath(folder + "/Game.rsn"), std::ios::binary)
            .write(reinterpret_cast<const char*>(rar.data()), std::streamsize(rar.size()));
        touch(folder + "/fake.zip");  // named as one, but no archive
        OpenForm open(folder);
        auto* directories = open.control<window::DirectoryList>("Dir1");
        auto* files = open.control<window::FileList>("File1");
        const QStringList chain = chainTo(folder);
        QTRY_COMPARE(entryNames(directories), chain + QStringList({"Album", "Game.rsn"}));
        const auto picture = [&](int row) {
            return directories->item(row)->icon().pixmap(16, 16).toImage();
        };
        const int game = directories->count() - 1;
        QCOMPARE(picture(game), QPixmap(window::kClosedBoxPixels).toImage());
        QCOMPARE(picture(game - 1), QPixmap(window::kClosedFolderPixels).toImage());

        emit directories->itemActivated(directories->item(game));
        QTRY_COMPARE(directories->path(), folder + "/Game.rsn");
        QTRY_COMPARE(files->names(), QStringList{"01 First.spc"});
        QTRY_COMPARE(entryNames(directories), chain + QStringList({"Game.rsn", "Disc 2"}));
        QCOMPARE(picture(int(chain.size())), QPixmap(window::kOpenBoxPixels).toImage());
        QCOMPARE(picture(int(chain.size()) + 1), QPixmap(window::kClosedFolderPixels).toImage());

        files->setCurrentIndex(files->model()->index(0, 0));
        open.platform.calls.clear();
        QTest::mouseClick(open.control<QAbstractButton>("Command1"), Qt::LeftButton);
        QCOMPARE(open.platform.callsTo("copyFile"),
                 std::vector<std::string>{"copyFile /opt/corvalen/spcplay.exe -> " +
                                          folder.toStdString() + "/xxxx.exe"});
        QCOMPARE(open.platform.callsTo("startProgram"),
                 std::vector<std::string>{
                     "startProgram [xxxx  -r 2 \"Game.rsn/01 First.spc\"] style 0"});
    }

    // A folder deleted by another program, or a chain of them, takes neither list with it: both
    // move to the nearest folder above that still exists, and Play aims there.
    void listsLeaveAFolderThatGoes_data() {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("landing");
        QTest::addColumn<QString>("landingSong");
        QTest::newRow("the folder shown") << "a/b/c"
                                          << "a/b"
                                          << "in-b.spc";
        QTest::newRow("a chain of folders") << "a"
                                            << ""
                                            << "at-top.spc";
    }

    void listsLeaveAFolderThatGoes() {
        QFETCH(QString, removed);
        QFETCH(QString, landing);
        QFETCH(QString, landingSong);
        const QString top = freshFolder();
        const QString shown = top + "/a/b/c";
        QVERIFY(QDir().mkpath(shown));
        touch(top + "/at-top.spc");
        touch(top + "/a/b/in-b.spc");
        touch(shown + "/song.spc");
        OpenForm open(shown);
        auto* directories = open.control<window::DirectoryList>("Dir1");
        auto* files = open.control<window::FileList>("File1");
        QTRY_COMPARE(files->names(), QStringList{"song.spc"});
        files->setCurrentIndex(files->model()->index(0, 0));

        QVERIFY(QDir(top + "/" + removed).removeRecursively());
        const QString expected = landing.isEmpty() ? top : top + "/" + landing;
        QTRY_COMPARE_WITH_TIMEOUT(directories->path(), expected, 20000);
        QCOMPARE(files->path(), expected);
        QTRY_COMPARE_WITH_TIMEOUT(files->names(), QStringList{landingSong}, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(directories->currentItem()->text(), QDir(expected).dirName(),
                                  20000);
        QVERIFY(!entryNames(directories).contains(QDir(top + "/" + removed).dirName()));

        open.platform.calls.clear();
        QTest::mouseClick(open.control<QAbstractButton>("Command1"), Qt::LeftButton);
        QCOMPARE(open.platform.callsTo("copyFile"),
                 std::vector<std::string>{"copyFile /opt/corvalen/spcplay.exe -> " +
                                          expected.toStdString() + "/xxxx.exe"});
    }

    // A folder above the one shown renamed: the system tells the lists nothing, and Play finds
    // out. It says which folder has gone, copies nothing, and the lists move up.
    void playInAFolderGoneUnnoticedSaysSoAndMovesTheLists() {
        const QString top = freshFolder();
        const QString shown = top + "/a/b";
        QVERIFY(QDir().mkpath(shown));
        touch(shown + "/song.spc");
        OpenForm open(shown);
        auto* files = open.control<window::FileList>("File1");
        QTRY_COMPARE(files->names(), QStringList{"song.spc"});
        files->setCurrentIndex(files->model()->index(0, 0));
        QVERIFY(QDir(top).rename("a", "renamed"));

        open.platform.calls.clear();
        BoxAnswerer answerer;
        QTest::mouseClick(open.control<QAbstractButton>("Command1"), Qt::LeftButton);
        QCOMPARE(answerer.seen.size(), 1u);
        QVERIFY2(answerer.seen.front().text.startsWith("Nothing was played from \"" + shown +
                                                       "\": the folder is no longer there"),
                 qPrintable(answerer.seen.front().text));
        QCOMPARE(open.platform.callsTo("copyFile"), std::vector<std::string>{});
        QCOMPARE(open.control<window::DirectoryList>("Dir1")->path(), top);
        QCOMPARE(files->path(), top);
    }

    // A set is read off the window's thread, once for both lists and the window's look at what
    // they found; one that can't be read (cut short here) is said in a box titled "Corvalen"
    // naming it, once the lists have read it, and the lists stand on the folder holding it.
    void aSetIsReadOffTheWindowsThreadAndOneThatCantBeReadSaysWhy() {
        const QString folder = freshFolder();
        touch(folder + "/loose.spc");
        const std::vector<std::uint8_t> rar =
            storedRar({rarMember("01 First.spc", {1, 2}), rarMember("Disc 2\\03 Title.spc", {3})});
        const auto write = [&](const QString& name, std::size_t size) {
            std::ofstream(window::toFileSystemPath(folder + "/" + name), std::ios::binary)
                .write(reinterpret_cast<const char*>(rar.data()), std::streamsize(size));
        };
        write("Game.rsn", rar.size());
        write("Broken.rsn", 30);  // cut short inside its first member's header
        std::mutex lock;
        std::vector<std::pair<QString, QThread*>> reads;
        window::watchArchiveMemberReads([&](const std::filesystem::path& archive) {
            std::lock_guard held(lock);
            reads.emplace_back(window::fromFileSystemPath(archive), QThread::currentThread());
        });
        const auto stopWatching = qScopeGuard([] { window::watchArchiveMemberReads({}); });
        OpenForm open(folder);
        auto* directories = open.control<window::DirectoryList>("Dir1");
        auto* files = open.control<window::FileList>("File1");
        const QStringList chain = chainTo(folder);
        QTRY_COMPARE(entryNames(directories), chain + QStringList({"Broken.rsn", "Game.rsn"}));
        const int here = int(chain.size()) - 1;
        BoxAnswerer answerer;
        emit directories->itemActivated(directories->item(here + 2));
        QCOMPARE(directories->path(), folder + "/Game.rsn");
        QTRY_COMPARE(files->names(), QStringList{"01 First.spc"});
        QTRY_COMPARE(entryNames(directories), chain + QStringList({"Game.rsn", "Disc 2"}));
        emit directories->itemActivated(directories->item(here));
        QTRY_COMPARE(entryNames(directories), chain + QStringList({"Broken.rsn", "Game.rsn"}));
        emit directories->itemActivated(directories->item(here + 1));
        QTRY_COMPARE(answerer.seen.size(), 1u);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Corvalen"));
        QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
        const QString said = "Cannot open the archive \"" + folder + "/Broken.rsn\": ";
        QVERIFY2(answerer.seen[0].text.startsWith(said), qPrintable(answerer.seen[0].text));
        QCOMPARE(directories->path(), folder);
        QTRY_COMPARE(files->names(), QStringList{"loose.spc"});
        std::lock_guard held(lock);
        QStringList read;
        for (const auto& [archive, thread] : reads) {
            read.append(QFileInfo(archive).fileName());
            QVERIFY2(thread != QThread::currentThread(), qPrintable(archive));
        }
        QCOMPARE(read, (QStringList{"Game.rsn", "Broken.rsn"}));
    }

    // A song named through a set on the command line: the window opens inside the set without
    // reading it on its own thread, and chooses the song once the file list has read it; a
    // song the set does not hold is said in a box then.
    void aSongNamedThroughASetOpensChosenWithoutTheWindowReadingTheSet() {
        const QString folder = freshFolder();
        const std::vector<std::uint8_t> rar =
            storedRar({rarMember("01 First.spc", {1}), rarMember("Disc 2\\03 Title.spc", {2})});
        std::ofstream(window::toFileSystemPath(folder + "/Game.rsn"), std::ios::binary)
            .write(reinterpret_cast<const char*>(rar.data()), std::streamsize(rar.size()));
        QVERIFY(QDir::setCurrent(folder));
        const auto leave = qScopeGuard([] { QDir::setCurrent(QDir::tempPath()); });
        std::atomic<int> reads = 0;
        std::atomic<bool> readHere = false;
        QThread* const windowThread = QThread::currentThread();
        window::watchArchiveMemberReads([&](const std::filesystem::path&) {
            ++reads;
            if (QThread::currentThread() == windowThread) readHere = true;
        });
        const auto stopWatching = qScopeGuard([] { window::watchArchiveMemberReads({}); });
        RecordingPlatform platform;
        {
            BoxAnswerer answerer;
            window::Form1 form(platform, QStringLiteral("Game.rsn/Disc 2/03 Title.spc"));
            form.show();
            auto* files = form.findChild<window::FileList*>("File1");
            QTRY_COMPARE(files->names(), QStringList{"03 Title.spc"});
            QCOMPARE(files->selectedName(), QStringLiteral("03 Title.spc"));
            QVERIFY(answerer.seen.empty());
        }
        BoxAnswerer answerer;
        window::Form1 form(platform, QStringLiteral("Game.rsn/missing.spc"));
        form.show();
        QTRY_COMPARE(answerer.seen.size(), 1u);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Corvalen"));
        QCOMPARE(answerer.seen[0].text, "Cannot open the song \"" + folder +
                                            "/Game.rsn/missing.spc\": the archive holds no file "
                                            "by that name");
        QCOMPARE(form.findChild<window::DirectoryList*>("Dir1")->path(), folder + "/Game.rsn");
        QVERIFY(!readHere);
        // Read once: the set is unchanged, and the second window took what the first read.
        QCOMPARE(reads.load(), 1);
    }

    // Started in a folder deleted since, every box names the path it could not use.
    void startedInADeletedFolderNamesIt() {
        const QString gone = freshFolder();
        QVERIFY(QDir::setCurrent(gone));
        const auto leave = qScopeGuard([] { QDir::setCurrent(QDir::tempPath()); });
        QVERIFY(QDir(gone).removeRecursively());

        BoxAnswerer answerer;
        RecordingPlatform platform;
        window::Form1 form(platform, QStringLiteral("song.spc"));
        QCOMPARE(answerer.seen.size(), 2u);
        const QString& folder = answerer.seen[1].text;
        QVERIFY2(folder.startsWith("Cannot open the folder \"" + gone + "\": No such file"),
                 qPrintable(folder));
        const QString& song = answerer.seen[0].text;
        QVERIFY2(song.startsWith("Cannot open the song \"" + gone + "/song.spc\": No such file"),
                 qPrintable(song));
        // The lists show the nearest folder that is there.
        QCOMPARE(QString::fromStdString(form.directoryPath()), QFileInfo(gone).path());
    }

    // The drive already chosen, chosen again from the list: the open folder stays when it is
    // there, and the drive's root comes back when it is not.
    void choosingTheSameDriveAgainKeepsTheFolderOrBringsTheRootBack() {
        const QString drive = freshFolder();
        QVERIFY(QDir(drive).mkpath("songs/old"));
        OpenForm open(drive + "/songs/old");
        auto* drives = open.control<window::DriveList>("Drive1");
        auto* folders = open.control<window::DirectoryList>("Dir1");
        const auto chooseAgain = [&] {
            drives->showPopup();
            emit drives->activated(drives->currentIndex());
            drives->hidePopup();
        };
        chooseAgain();
        QCOMPARE(folders->path(), drive + "/songs/old");
        // The list dropped down offers the system's drives: the one chosen holds the folder.
        const QString root = drives->chosenRoot();
        if (root.isEmpty()) QSKIP("no drive of this system holds the temporary folder");
        QVERIFY(QDir(drive + "/songs").removeRecursively());
        chooseAgain();
        QCOMPARE(folders->path(), root);
    }

    // Drives come and go (a stick put in, a share mounted): the list read afresh as it drops
    // down offers the system's drives as they are now, the folder's own chosen.
    void theDriveListIsReadAfreshWhenItDropsDown() {
        const QString folder = freshFolder();
        OpenForm open(folder);
        auto* drives = open.control<window::DriveList>("Drive1");
        drives->setDrives({{folder + "/gone", "a drive taken away"}});
        drives->showChosen(0);
        drives->showPopup();
        drives->hidePopup();
        const std::vector<platform::Drive> system = platform::listDrives();
        QCOMPARE(drives->count(), static_cast<int>(system.size()));
        for (int i = 0; i < drives->count(); ++i)
            QCOMPARE(drives->itemText(i),
                     window::displayText(window::fromPlatformText(system[std::size_t(i)].caption)));
        // The drive that holds the folder is the one shown chosen.
        std::vector<std::string> roots;
        for (const platform::Drive& drive : system) roots.push_back(drive.root);
        QCOMPARE(drives->currentIndex(), window::driveHolding(folder.toStdString(), roots, '/'));
        // Reading them raised no Change: the lists stay.
        QCOMPARE(open.control<window::DirectoryList>("Dir1")->path(), folder);
    }

    // Subfolders and archives that come into the folder shown, or go from it, are followed as
    // files are: listed (an archive with its box), the entry the user chose kept while it is
    // there.
    void theDirectoryListFollowsFoldersAndArchivesThatComeAndGo() {
        const QString folder = freshFolder();
        QVERIFY(QDir(folder).mkdir("Album"));
        OpenForm open(folder);
        auto* directories = open.control<window::DirectoryList>("Dir1");
        const QStringList chain = chainTo(folder);
        QTRY_COMPARE(entryNames(directories), chain + QStringList{"Album"});
        directories->setCurrentRow(directories->count() - 1);

        QVERIFY(QDir(folder).mkdir("Arrived"));
        const std::vector<std::uint8_t> rar = storedRar({rarMember("01.spc", {1, 2, 3})});
        std::ofstream(window::toFileSystemPath(folder + "/Game.rsn"), std::ios::binary)
            .write(reinterpret_cast<const char*>(rar.data()), std::streamsize(rar.size()));
        QTRY_COMPARE(entryNames(directories),
                     chain + QStringList({"Album", "Arrived", "Game.rsn"}));
        QCOMPARE(directories->item(directories->count() - 1)->icon().pixmap(16, 16).toImage(),
                 QPixmap(window::kClosedBoxPixels).toImage());
        QCOMPARE(directories->currentItem()->text(), QStringLiteral("Album"));

        QVERIFY(QDir(folder + "/Album").removeRecursively());
        QVERIFY(QFile::remove(folder + "/Game.rsn"));
        QTRY_COMPARE(entryNames(directories), chain + QStringList{"Arrived"});
        // The entry chosen has gone: the open folder is chosen again, and stays open.
        QCOMPARE(directories->currentItem()->text(), chain.back());
        QCOMPARE(directories->path(), folder);
    }

    // The directory list shows which subfolders are archives as its listing, read on the
    // worker thread, told it: it takes no second look at the disk on the window's thread.
    void theDirectoryListShowsArchivesAsItsListingToldThem() {
        const QString folder = freshFolder();
        QVERIFY(QDir(folder).mkdir("inner"));
        // Outlives the window, whose worker may list once more as it goes.
        std::atomic<QThread*> listedOn = nullptr;
        OpenForm open(folder);
        auto* directories = open.control<window::DirectoryList>("Dir1");
        // Neither entry is on disk: only the listing can say what they are.
        directories->listWith([&listedOn](const QString&, const window::CancelCheck&) {
            listedOn = QThread::currentThread();
            return window::FolderListing{{"Album", "Game.rsn"}, {false, true}};
        });
        directories->setPath(folder + "/inner");
        QTRY_COMPARE(directories->count(), int(folder.split('/', Qt::SkipEmptyParts).size()) + 4);
        const auto picture = [&](int row) {
            return directories->item(row)->icon().pixmap(16, 16).toImage();
        };
        QCOMPARE(directories->item(directories->count() - 1)->text(), QStringLiteral("Game.rsn"));
        QCOMPARE(picture(directories->count() - 1), QPixmap(window::kClosedBoxPixels).toImage());
        QCOMPARE(picture(directories->count() - 2), QPixmap(window::kClosedFolderPixels).toImage());
        QVERIFY(listedOn.load() != nullptr);
        QVERIFY(listedOn.load() != QThread::currentThread());
    }

    // `corvalen song.spc` in a folder whose absolute path is too long for the system: the song
    // is found from the folder it was named in, the lists show that folder by a path the
    // system takes, with the song selected, and Play aims there.
    void songInAFolderTooDeepForItsPathOpensSelected() {
        const testing::DeepFolder deep(freshFolder().toStdString());
        deep.writeFile("song.spc", "song");
        deep.writeFile("other.zst", "state");
        deep.enter();
        const auto leave = qScopeGuard([] { QDir::setCurrent(QDir::tempPath()); });

        BoxAnswerer answerer;
        RecordingPlatform platform;
        window::Form1 form(platform, QStringLiteral("song.spc"));
        form.show();
        auto* files = form.findChild<window::FileList*>("File1");
        QTRY_COMPARE_WITH_TIMEOUT(files->names(), (QStringList{"other.zst", "song.spc"}), 20000);
        QVERIFY2(answerer.seen.empty(),
                 answerer.seen.empty() ? "" : qPrintable(answerer.seen.front().text));
        QCOMPARE(files->selectedName(), QStringLiteral("song.spc"));
        const std::string folder = form.directoryPath();
        QVERIFY(folder.size() < PATH_MAX);
        struct stat shown {};
        struct stat made {};
        QCOMPARE(::stat(folder.c_str(), &shown), 0);
        QCOMPARE(::stat(".", &made), 0);
        QCOMPARE(shown.st_ino, made.st_ino);

        platform.calls.clear();
        QTest::mouseClick(form.findChild<QAbstractButton*>("Command1"), Qt::LeftButton);
        QCOMPARE(platform.callsTo("copyFile"),
                 std::vector<std::string>{"copyFile /opt/corvalen/spcplay.exe -> " + folder +
                                          "/xxxx.exe"});
        QCOMPARE(platform.callsTo("startProgram"),
                 std::vector<std::string>{"startProgram [xxxx  -r 2 song.spc] style 0"});
    }

  private:
    QString freshFolder() {
        const QString folder = root_.filePath(QString::number(++folders_));
        QDir().mkpath(folder);
        return folder;
    }

    QTemporaryDir root_;
    int folders_ = 0;
};

std::unique_ptr<QObject> makeBrowsingTest() { return std::make_unique<BrowsingTest>(); }

}  // namespace corvalen::testing

#include "browsing_test.moc"
