/*
 * Checks the layer checker from outside: each data row plants a small source tree in a temporary
 * folder, adds one include to one of its files, runs the Python script on the tree and reads its
 * exit code and printed text. The untouched tree must pass, so a fault in any other row comes from
 * the planted include. A last test runs the same script on the real source tree, which must pass
 * without printing anything.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// tools/check_layers.py against a small tree laid out as the project is, with one include
// planted per case, and against the project's own tree.
class TestCheckLayers : public QObject {
    Q_OBJECT

    static void write(const QString& root, const QString& path, const QByteArray& text) {
        const QString full = root + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        // A failed QVERIFY returns from this helper only, so plantTree() goes on to its next file
        // and the test function has to ask for the failure itself.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // A logic folder, a drawing one, two window folders, ui/ and app/, each including only
    // what the layers allow.
    static void plantTree(const QString& root) {
        write(root, "text/CMakeLists.txt", "target_sources(vextil_core PRIVATE\n  bytes.cpp\n)\n");
        write(root, "text/bytes.h", "#pragma once\n#include <QString>\n");
        write(root, "text/bytes.cpp", "#include \"text/bytes.h\"\n");
        // One folder feeds two targets, so the folder name alone cannot tell logic from drawing:
        // line.cpp belongs to vextil_core and draw.cpp to vextil_render.
        write(root, "cells/CMakeLists.txt",
              "target_sources(vextil_core PRIVATE\n  line.cpp\n)\n"
              "target_sources(vextil_render PRIVATE\n  draw.cpp\n)\n");
        write(root, "cells/line.h", "#pragma once\n#include \"text/bytes.h\"\n");
        write(root, "cells/line.cpp", "#include \"cells/line.h\"\n");
        write(root, "cells/draw.h", "#pragma once\n#include <QPainter>\n");
        write(root, "cells/draw.cpp", "#include \"cells/draw.h\"\n#include \"cells/line.h\"\n");
        write(root, "ui/CMakeLists.txt", "target_sources(vextil_gui PRIVATE\n  controls.cpp\n)\n");
        write(root, "ui/controls.h", "#pragma once\n#include <QWidget>\n");
        write(root, "ui/controls.cpp", "#include \"ui/controls.h\"\n#include \"text/bytes.h\"\n");
        write(root, "art/CMakeLists.txt",
              "target_sources(vextil_gui PRIVATE\n  art_window.cpp\n)\n");
        write(root, "art/art_window.h", "#pragma once\n#include <QWidget>\n");
        write(root, "art/art_window.cpp",
              "#include \"art/art_window.h\"\n#include \"cells/draw.h\"\n#include "
              "\"ui/controls.h\"\n");
        write(root, "find/CMakeLists.txt",
              "target_sources(vextil_gui PRIVATE\n  find_window.cpp\n)\n");
        write(root, "find/find_window.h", "#pragma once\n#include \"ui/controls.h\"\n");
        write(root, "find/find_window.cpp", "#include \"find/find_window.h\"\n");
        write(root, "app/CMakeLists.txt", "target_sources(vextil_gui PRIVATE\n  main.cpp\n)\n");
        write(root, "app/app_context.h", "#pragma once\n");
        write(root, "app/main.cpp",
              "#include \"app/app_context.h\"\n#include \"art/art_window.h\"\n#include "
              "\"find/find_window.h\"\n");
        // Tests may include anything.
        write(root, "tests/art/tst_art.cpp",
              "#include \"app/app_context.h\"\n#include <QWidget>\n");
    }

    // Starts the script and returns at once; the caller owns the process and must wait for it
    // before reading. Merged channels put error output, such as a Python traceback, into the same
    // text that the tests read and show on failure.
    static QProcess* run(const QString& root) {
        auto* p = new QProcess;
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral("python3"),
                 {QStringLiteral(VEXTIL_SOURCE_DIR "/tools/check_layers.py"), root});
        return p;
    }

private Q_SLOTS:
    void faults_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("include");
        QTest::addColumn<QString>("fault");
        // An empty file name plants nothing, and an empty fault means exit code 0 is expected.
        QTest::newRow("nothing planted") << QString() << QByteArray() << QString();
        QTest::newRow("a window folder includes app/")
            << "find/find_window.cpp" << QByteArray("#include \"app/app_context.h\"")
            << "only app/ includes app/";
        QTest::newRow("ui/ includes a feature folder")
            << "ui/controls.cpp" << QByteArray("#include \"art/art_window.h\"")
            << "ui/ includes no feature folder";
        QTest::newRow("logic includes a widget header")
            << "cells/line.h" << QByteArray("#include <QWidget>")
            << "a widget header in vextil_core";
        QTest::newRow("logic includes a drawing header")
            << "text/bytes.cpp" << QByteArray("#include <QImage>")
            << "a drawing header in vextil_core";
        QTest::newRow("logic includes the drawing library")
            << "cells/line.cpp" << QByteArray("#include \"cells/draw.h\"")
            << "vextil_core takes nothing from vextil_render";
        QTest::newRow("drawing includes a widget header")
            << "cells/draw.cpp" << QByteArray("#include <QtWidgets/QLabel>")
            << "a widget header in vextil_render";
        // cells/line.h already includes text/bytes.h, so this one line closes the loop.
        QTest::newRow("two folders include each other")
            << "text/bytes.h" << QByteArray("#include \"cells/line.h\"")
            << "folders include each other: cells, text";
        QTest::newRow("a loop through three folders")
            << "ui/controls.h" << QByteArray("#include \"find/find_window.h\"")
            << "folders include each other: art, find, ui";
    }
    void faults() {
        QFETCH(QString, file);
        QFETCH(QByteArray, include);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        plantTree(dir.path());
        // Stops here if a write failed, since the script would otherwise judge an incomplete tree.
        if (QTest::currentTestFailed())
            return;
        if (!file.isEmpty()) {
            QFile f(dir.filePath(file));
            // Append keeps the planted text, which ends in a newline, so the include gets a line
            // of its own. The file closes with this block, which flushes it before the script
            // starts.
            QVERIFY(f.open(QIODevice::Append));
            f.write(include + '\n');
        }
        // Replaces the planted header, which included ui/controls.h. Left as it was, ui/ and find/
        // would form a loop of two and art would not be in it.
        if (file == QLatin1String("ui/controls.h")) {
            // The third folder's side of the loop: find/ includes art/, which includes ui/.
            write(dir.path(), "find/find_window.h",
                  "#pragma once\n#include \"art/art_window.h\"\n");
        }
        std::unique_ptr<QProcess> p(run(dir.path()));
        QVERIFY(p->waitForFinished(30000));
        const QString out = QString::fromUtf8(p->readAll());
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        // Python also exits with 1 on an uncaught exception, so the code alone does not prove a
        // fault was found; the text checks below do.
        QCOMPARE(p->exitCode(), fault.isEmpty() ? 0 : 1);
        if (!fault.isEmpty()) {
            QVERIFY2(out.contains(fault), qPrintable(out));
            // The report must name the file that was changed as well as the rule.
            QVERIFY2(out.contains(file), qPrintable(out));
        }
    }

    void projectKeepsItsLayers() {
        std::unique_ptr<QProcess> p(run(QStringLiteral(VEXTIL_SOURCE_DIR)));
        QVERIFY(p->waitForFinished(60000));
        const QString out = QString::fromUtf8(p->readAll());
        // Checked before the comparison below so that a failure prints the script's whole report.
        QVERIFY2(p->exitCode() == 0, qPrintable(out));
        QCOMPARE(out, QString());
    }
};

QTEST_GUILESS_MAIN(TestCheckLayers)
#include "tst_check_layers.moc"
