#pragma once
// The routine every file the program writes goes through (the export files, the settings file, the
// errors CSV, the data package), so that a file under its name is always whole: the text goes to
// NAME.partial, created without following a link and never truncating a file the program did not
// make, which is made durable and then renamed to NAME. The functions answer errno values (0: done)
// and leave the messages to their callers.
#include <string>
#include <string_view>

namespace ledgerbeam {

// The suffix of a file that is still being written.
extern const char* const kPartialFileSuffix;  // ".partial"

// Creates path + ".partial" (for reading too when `readable`), exclusively and never through a link.
// The temporary name belongs to the program while it writes in the folder: whatever stands there, a
// leftover of a write that did not end or a link, is removed itself and the file created again.
// Answers the handle, or -1 with errno telling why.
int CreatePartialFile(const std::string& path, bool readable);
// Writes the whole text, going on after a short or interrupted write. Answers 0 or the error (ENOSPC
// for a write that writes nothing); the file then holds an unknown part of the text.
int WriteWhole(int handle, std::string_view text);
// Makes what was written durable and closes the handle, which is closed whatever happens. Answers 0
// or the error; `unlinked` tells that the file had no name left (it, or its folder, was removed
// meanwhile), which the caller must not take for a whole file.
int CloseDurably(int handle, bool& unlinked);
// Gives path + ".partial" the name path (replacing what stood there: a link itself, never what it
// points at). Answers 0 or the error.
int NamePartialFile(const std::string& path);
// Removes path + ".partial".
void RemovePartialFile(const std::string& path);

}  // namespace ledgerbeam
