// Reads one of the files the program finds by itself, as the program does, and prints what it
// got: "read" when it took the file's content, "nothing" when it fell back to having none. Run
// by tst_stray_links under a memory cap and a deadline, so that a reader that blocks or reads
// without end fails that test instead of hanging or exhausting the machine.

#include "art/art_preferences.h"
#include "document/capacity.h"
#include "files/document_file.h"
#include "files/format_preference.h"
#include "files/settings_file.h"
#include "recent/recent_files.h"
#include "recovery/recovery_folder.h"
#include "recovery/recovery_offer.h"

#include <QCoreApplication>

#include <cstdio>

using namespace vextil;

namespace {

bool readsRecoveryFolder(const QString& folder) {
    recovery::RecoverySession session(folder);
    int asked = 0;
    recovery::offerLeftovers(
        session.claimLeftovers(), document::capacity::kLargestDocument,
        [&](const recovery::RecoveryCopy&) {
            ++asked;
            return recovery::RecoveryChoice::Later;
        },
        [](const QString&) {});
    return asked > 0;
}

bool reads(const QString& kind, const QString& path) {
    if (kind == QLatin1String("settings"))
        return files::readSettingsFile(path).has_value();
    if (kind == QLatin1String("recent"))
        return !recent::RecentFiles(path).paths().isEmpty();
    if (kind == QLatin1String("encoding"))
        return files::readNewDocumentEncoding(path) == text::Encoding::Utf8;
    if (kind == QLatin1String("art"))
        return !(art::loadPreferences(path) == art::ArtPreferences{});
    if (kind == QLatin1String("document"))
        return files::readDocument(path).has_value();
    return readsRecoveryFolder(path);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    std::puts(reads(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])) ? "read"
                                                                                      : "nothing");
    return 0;
}
