// Directory creation, deletion, copies, moves and sizes. Failures are logged (the exception
// log, or level Error for copies) and the operation ends; none throws. Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace crisp {

class DirectoryKit {
 public:
  // Creates the directory and its missing parents.
  static void CreateDirectory(const std::string& dir);
  // Deletes the directory if it exists; a non-empty one only when `recursive`.
  static void Delete(const std::string& name, bool recursive);

  // Copies every file below `from` to the same relative path below `to` (the relative part is
  // appended to `to` as text, with "/" separators). Unless `over`, a destination whose last write
  // time is the same as or later than the source's is kept. A file that cannot be copied is
  // reported by FileKit.Copy and the others are still copied; any other failure (listing `from`,
  // reading times) stops the copy and is logged at level Error. The result says whether every
  // file was handled.
  static bool Copy(const std::string& from, const std::string& to, bool over);

  // Replaces `to` with a copy of `from`, then deletes `from` — only once the copy is complete,
  // so a failed copy loses nothing. Deletes nothing (logged at level Error) when `from` is not a
  // directory or when one of the two lies inside the other.
  static void Move(const std::string& from, const std::string& to);

  // Sum of the lengths of all files below `path`; 0 if it does not exist.
  static std::int64_t GetDirectorySize(const std::string& path);
};

}  // namespace crisp
