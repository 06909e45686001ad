# Makes the Windows release archive, run as a script (cmake -P) by the
# Windows build: marrowgate.exe, the licence and the notices of what is
# linked into it, the README and the manual as plain text, and the sample
# host tree, under one folder. Text files get CR LF line ends, for the
# editors of the system they go to.
#
# Takes: SOURCE (the source tree), EXE (marrowgate.exe), MANUAL (the manual
# page rendered as plain text), NAME (the folder's name), OUTPUT (the .zip).
foreach(required SOURCE EXE MANUAL NAME OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "win64_archive.cmake needs -D${required}=...")
  endif()
endforeach()

get_filename_component(work "${OUTPUT}" DIRECTORY)
set(stage "${work}/archive-stage")
set(top "${stage}/${NAME}")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${top}/NOTICES")

# A text file with its lines ended by CR LF, whatever they ended with.
function(copy_as_dos_text from to)
  file(READ "${from}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${to}" "${text}")
endfunction()

file(COPY "${EXE}" DESTINATION "${top}")
copy_as_dos_text("${SOURCE}/LICENSE" "${top}/LICENSE.txt")
copy_as_dos_text("${SOURCE}/README.md" "${top}/README.txt")
copy_as_dos_text("${MANUAL}" "${top}/marrowgate.txt")

# What the static link puts into marrowgate.exe besides our own code, with
# the terms Debian ships them under: xxHash (inlined), the mingw-w64 runtime
# and its thread library, GCC's runtime libraries and libstdc++ (GPL 3 with
# the GCC Runtime Library Exception, whose text the third file holds).
set(notices
    "xxHash.txt=/usr/share/doc/libxxhash-dev/copyright"
    "mingw-w64-runtime.txt=/usr/share/doc/mingw-w64-x86-64-dev/copyright"
    "gcc-runtime-and-libstdc++.txt=/usr/share/doc/gcc-mingw-w64-base/copyright"
    "GPL-3.txt=/usr/share/common-licenses/GPL-3")
foreach(notice IN LISTS notices)
  string(REPLACE "=" ";" parts "${notice}")
  list(GET parts 0 name)
  list(GET parts 1 from)
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "the notice ${from} is missing: its Debian package is not installed")
  endif()
  copy_as_dos_text("${from}" "${top}/NOTICES/${name}")
endforeach()

# The sample host tree as it stands: its files are the host's own, CR LF
# already.
file(COPY "${SOURCE}/sample/" DESTINATION "${top}/sample")

file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUTPUT}" --format=zip "${NAME}"
                WORKING_DIRECTORY "${stage}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot make ${OUTPUT}")
endif()
file(REMOVE_RECURSE "${stage}")
