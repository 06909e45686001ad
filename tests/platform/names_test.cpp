#include "platform/names.h"

#include <gtest/gtest.h>

#include "files/files.h"
#include "support/faulty_disk.h"
#include "support/here.h"
#include "support/memory_disk.h"
#include "support/scratch_dir.h"

namespace mg {
namespace {

using namespace test;

TEST(NameListings, ADirectoryIsListedOnceAndFollowsTheRunsOwnChanges) {
  InMemory memory;
  ScratchDir dir;
  for (int i = 0; i < 50; ++i) dir.write("unrelated" + std::to_string(i), "");
  int lists = 0;
  FaultyDisk counting;
  counting.onCall = [&](int, DiskOp op) { lists += op == DiskOp::list; };
  DiskInstalled watched(counting);
  Here here;
  for (const char* name : {"dir1", "DIR2", "MGATE.JNL", "MGATE-UP.TMP", "copyem.bat"}) {
    EXPECT_FALSE(resolveName(here, name, true).exists) << name;
  }
  EXPECT_EQ(lists, 1);

  // Its own files, under the names it gave them, found in any case.
  createFile(here, "new.tmp", "x");
  renameOver(here, "new.tmp", "Target");
  ResolvedName found = resolveName(here, "TARGET", false);
  EXPECT_TRUE(found.exists);
  EXPECT_EQ(found.path.substr(found.path.size() - 6), "Target");
  EXPECT_FALSE(resolveName(here, "NEW.TMP", true).exists);
  linkFile(here, "Target", "Second");
  EXPECT_TRUE(resolveName(here, "second", false).exists);
  deleteFile(here, "TARGET");
  EXPECT_FALSE(resolveName(here, "target", true).exists);
  EXPECT_EQ(lists, 1);

  // Another program's new name is seen once the listings are forgotten, as
  // at the start of every run.
  memory.disk.writeFile(dir.path() + "/Other", "");
  EXPECT_FALSE(resolveName(here, "OTHER", true).exists);
  here.names().forget();
  EXPECT_TRUE(resolveName(here, "OTHER", true).exists);
  EXPECT_EQ(lists, 2);
}

}  // namespace
}  // namespace mg
