// Sequential text files, the current directory and the one command the
// utility runs. Every operation succeeds or raises a StepFailure that says
// what failed and why; none shows anything of its own.
//
// Names are relative to the current directory and match without regard to
// letter case (see names.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mg {

// A handle to an open file; the default one is not open.
struct File {
  int id = 0;
};

File openForInput(std::string_view fileName);
File openForOutput(std::string_view fileName);  // created, or emptied
File openForAppend(std::string_view fileName);  // created when missing

// Lines end with CR LF or LF; a Ctrl-Z ends the file.
std::string readLine(File& file);
// A field ends at a comma or a line end. Blanks around it are dropped; a
// field that starts with a double quote runs to the closing quote and may
// hold commas.
std::string readField(File& file);
// A field holding an optionally signed decimal whole number from -32768 to 32767.
int16_t readIntField(File& file);
bool atEnd(File& file);

void writeLine(File& file, std::string_view text);  // the text, then CR LF
// Closing keeps everything written; closing a file that is not open does nothing.
void closeFile(File& file);
// Closes every open file, then fails with the first failure, if any.
void closeAll();
// As closeAll, for the end of the run: failures are dropped.
void closeAllQuietly();

void changeDirectory(std::string_view directory);
std::string currentDirectory();
void deleteFile(std::string_view fileName);
// Fails when `oldName` is missing or `newName` exists.
void renameFile(std::string_view oldName, std::string_view newName);

// Flushes a written file to the disk itself.
void syncFile(std::string_view fileName);
// Flushes `newFile` to disk and puts it in the place of `target` in one
// atomic rename, keeping the target's name as found on disk (`nameWhenMissing`
// when there is none), then flushes the directory.
void replaceFile(std::string_view newFile, std::string_view target,
                 std::string_view nameWhenMissing);
// Fails when the file could not be opened for appending; changes nothing.
void checkWritable(std::string_view fileName);

// Runs a command line as the system's command interpreter would and prints
// what it prints. Knows one command, "copy SOURCE DESTINATION" (a byte-exact
// copy, no shell started); its outcome is not reported.
void runCommand(std::string_view command);

}  // namespace mg
