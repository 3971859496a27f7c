// The archive libraries are loaded when a set is first opened: what a user is told when one
// cannot be, and that a library that loads hands out working functions.

#include "loaded_library.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace corvalen {
namespace {

TEST(LoadedLibrary, SaysWhichLibraryOrFunctionIsMissing) {
    LoadedLibrary absent("libcorvalen-never-installed.so.0");
    void (*function)() = nullptr;
    absent.find("anything", function);
    EXPECT_EQ(function, nullptr);
    EXPECT_NE(absent.whyNot().find("could not be loaded"), std::string::npos) << absent.whyNot();
    EXPECT_NE(absent.whyNot().find("libcorvalen-never-installed.so.0"), std::string::npos)
        << absent.whyNot();

    LoadedLibrary c("libc.so.6");
    decltype(&std::strlen) length = nullptr;
    c.find("strlen", length);
    ASSERT_TRUE(c.whyNot().empty()) << c.whyNot();
    EXPECT_EQ(length("four"), 4u);
    void (*missing)() = nullptr;
    c.find("corvalen_no_such_function", missing);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(c.whyNot(),
              "the library that reads it is not the one expected (libc.so.6 has no function "
              "corvalen_no_such_function)");
}

}  // namespace
}  // namespace corvalen
