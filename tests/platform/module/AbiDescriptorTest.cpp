/*
 * Checks how a module's ABI descriptor is compared with the running framework. RunningFrameworkAbi
 * gives the descriptor of this build, WriteAbiDescriptor turns it into text, and
 * LoadMetadataForAOTAssembly reads the bytes and answers with a code. The mismatch test changes
 * one field at a time, so each code has a single cause.
 */
#include "platform/module/AbiDescriptor.h"

#include <gtest/gtest.h>

namespace crisp::platform {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(AbiDescriptorTest, TheRunningFrameworksOwnDescriptorMatches) {
  const auto text = WriteAbiDescriptor(RunningFrameworkAbi("Library.dll"));
  EXPECT_EQ(LoadMetadataForAOTAssembly(Bytes(text), "Library.dll"), AbiCheckCode::OK);
  EXPECT_EQ(AbiCheckCodeName(AbiCheckCode::OK), "OK");
}

TEST(AbiDescriptorTest, EachDifferenceHasItsOwnCode) {
  struct Case {
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*change)(AbiDescriptor&);
    AbiCheckCode expected;
    std::string_view name;
  };
  // The flavour is flipped instead of set, because the running build may itself be "shipped".
  const Case cases[] = {
      {[](AbiDescriptor& d) { d.library = "Other.dll"; }, AbiCheckCode::LibraryMismatch, "LibraryMismatch"},
      {[](AbiDescriptor& d) { d.frameworkVersion = "9.9.9"; }, AbiCheckCode::FrameworkVersionMismatch, "FrameworkVersionMismatch"},
      {[](AbiDescriptor& d) { d.compiler = "GNU 1.0.0"; }, AbiCheckCode::CompilerMismatch, "CompilerMismatch"},
      {[](AbiDescriptor& d) { d.standardLibrary = "libc++ 1"; }, AbiCheckCode::StandardLibraryMismatch, "StandardLibraryMismatch"},
      {[](AbiDescriptor& d) { d.flavour = d.flavour == "shipped" ? "development" : "shipped"; }, AbiCheckCode::FlavourMismatch, "FlavourMismatch"},
  };
  for (const auto& c : cases) {
    AbiDescriptor d = RunningFrameworkAbi("Library.dll");
    c.change(d);
    const auto code = LoadMetadataForAOTAssembly(Bytes(WriteAbiDescriptor(d)), "Library.dll");
    EXPECT_EQ(code, c.expected) << c.name;
    // Failure codes must differ from zero, so a caller holding only the integer can recognise
    // them.
    EXPECT_NE(static_cast<int>(code), 0);
    EXPECT_EQ(AbiCheckCodeName(code), c.name);
  }
}

TEST(AbiDescriptorTest, BytesThatAreNoDescriptorAreMalformed) {
  // In order: no bytes, no JSON, an array instead of an object, missing fields, a number where
  // text belongs, and 70000 blanks without any value.
  for (const std::string& text : {std::string(), std::string("not json"), std::string("[1,2]"),
                                 std::string(R"({"library":"Library.dll"})"),
                                 std::string(R"({"library":1,"frameworkVersion":"","compiler":"","standardLibrary":"","flavour":""})"),
                                 std::string(70000, ' ')}) {
    // Only the first 40 characters are printed, or the long case would flood the report.
    EXPECT_EQ(LoadMetadataForAOTAssembly(Bytes(text), "Library.dll"), AbiCheckCode::Malformed) << text.substr(0, 40);
  }
}

}  // namespace
}  // namespace crisp::platform
