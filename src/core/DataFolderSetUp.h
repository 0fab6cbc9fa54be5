#pragma once

// The set-up of the data folder a first start makes (its Files and Output
// folders, the shipped reference files, the forename and district lists
// made from them) and the moment the transcriber's choice of that folder is
// kept. A choice kept before the folders and files it names exist, and are
// on the disk, leaves a folder no later start can use when the first start
// is cut short (a kill, a power cut) or cannot finish (the shipped files
// out of reach); so the choice is kept last, and a start that finds a set-up
// left half done finishes it.

#include <QString>

#include <functional>

namespace DataFolderSetUp {

// Called at the moments of a set-up a kill or a power cut may cut short
// ("folder-chosen", "folders-made", "set-up-made"): a crash test stops the
// program there. None by default.
using MomentHook = std::function<void(const char *moment)>;
void setMomentHook(MomentHook hook);

// The folder the transcriber has just chosen: kept (stored per user as
// Startup/DataPath) only by KeepChosenFolder, once the start has made
// everything in it.
void FolderChosen(const QString &folder);
// The folder chosen and not kept yet; empty when there is none.
QString ChosenFolder();
// Forgets a choice not kept (tests, a start that stops).
void ForgetChoice();

// True when the remembered data folder holds no trace of a finished set-up
// (no Files folder, no settings file, and the set-up not marked done): what
// a first start of an earlier version cut short right after keeping the
// choice left. The start then sets the folder up as one just chosen.
bool SetUpUnfinished(const QString &dataFolder);

// Whether the forename and district lists can be made in the files folder:
// each is there, or a shipped original to make it from is in OriginalFiles
// (or, for the forenames, in the files folder). When not, the text that
// says which shipped file cannot be had from the program's folder, the
// system's reason, and the way out; empty when they can.
QString ListsMissingText(const QString &dataFolder, const QString &filesFolder,
                         const QString &programFolder);

// A start that finds a list missing with nothing in OriginalFiles to make it
// from (a first start that could not copy the shipped files, or was cut
// short) copies the shipped originals it needs there from the program's
// folder, never replacing one. When the program's own are out of reach too,
// tells the transcriber which and why (ListsMissingText).
void InstallMissingShippedLists(const QString &dataFolder, const QString &filesFolder,
                                const QString &programFolder);

// Once the start has made the folders and lists of a folder just chosen:
// flushes them (the files, then the folders that name them) and only then
// keeps the choice. Returns false, keeping nothing, when something is
// missing: the next start then asks again, and finishes the set-up. Does
// nothing, returning true, when no choice waits.
bool KeepChosenFolder(const QString &filesFolder);

} // namespace DataFolderSetUp
