// Which file names and paths may go into the move script. The script is a
// batch file the host system runs, and the names come unquoted from the
// upload listing file, which strangers' uploads fill, and from Dirdata: a
// name with a blank, "%", "&", "|", "<", ">" or the like could run or
// redirect commands there, and a device name would make "move" read or
// write a device instead of a file.
// Pure functions of text, as all of format/: nothing here fails or throws.
#pragma once

#include <string>
#include <string_view>

namespace mg {

// The first 12 characters of a first line: the file name with its trailing
// blanks, as the move script takes it.
std::string_view fileNameField(std::string_view firstLine);
// A listing's file name as the checks compare names (duplicates, the
// upload directory, the moves): the file-name field, its trailing blanks
// dropped, in upper case.
std::string comparableName(std::string_view firstLine);
// The file-name field without its trailing blanks.
std::string trimmedFileName(std::string_view firstLine);
// The same, as a view into the line.
std::string_view trimmedFileNameView(std::string_view firstLine);

// True when the file-name field, trailing blanks aside, is a DOS name of
// the 8.3 form (isDosNameForm), holds
// only letters, digits, . _ - ! # $ ' ( ) @ { } ~ and codes 128 to 255, does
// not end with a dot (the command interpreter drops trailing dots, so
// "X.ZIP." would move X.ZIP), and is no DOS device name (CON, PRN, AUX,
// NUL, CLOCK$, COM1 to COM9, LPT1 to LPT9, with or without an extension).
bool isSafeFileName(std::string_view firstLine);

// A DOS file name in its 8.3 form: 1 to 8 characters of the set above,
// optionally a dot and 1 to 3 more; no blank, no second dot.
bool isDosNameForm(std::string_view name);

// True when a path from Dirdata makes a sound part of a move line: it ends
// with "\", is not empty once that is dropped, and holds no blank, control
// byte or any of & | < > ^ % ".
bool isSoundMovePath(std::string_view path);

}  // namespace mg
