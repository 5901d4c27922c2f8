// Which language a file gets: by its name, failing that by its first line;
// where definitions are looked for, the user's own first.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/file_fixture.h"
#include "syntax/first_line.h"
#include "syntax/syntax_fixture.h"
#include "syntax/syntax_settings.h"

namespace mivo::testing {
namespace {

// An empty name means that neither the path nor the first line chose a language. The last argument
// of choose says whether the text is UTF-8.
std::string chosen_name(language_catalog& catalog, std::string_view path, std::string_view first_line = "") {
    return catalog.choose(path, first_line, true).name;
}

TEST(LanguageChoice, ByTheFilesName) {
    language_catalog catalog(kept_syntax_dirs());
    // Whole names count as well as endings: CMakeLists.txt is CMake although notes.txt gets
    // nothing, and Makefile has no ending at all. Directories in front of a name do not get in the
    // way.
    const std::map<std::string, std::string> names = {
        {"main.go", "Go"},        {"src/lib.rs", "Rust"},         {"ci.yml", "YAML"},
        {".clang-format", "YAML"}, {"package.json", "JSON"},     {"Cargo.toml", "TOML"},
        {"CMakeLists.txt", "CMake"}, {"/src/x/Find.cmake", "CMake"}, {"init.lua", "Lua"},
        {"schema.sql", "SQL"},    {"a.c", "C"},                   {"a.cpp", "C++"},
        {"a.h", "C++"},           {"tool.py", "Python 3"},        {"Makefile", "Makefile"},
        {"x.diff", "Difference"}, {"notes.md", "Markdown"},       {"run.bash", "Shell"},
        {"/etc/passwd", "Password file"}, {"notes.txt", ""},      {"README", ""},
    };
    for (const auto& [path, name] : names) EXPECT_EQ(chosen_name(catalog, path), name) << path;
}

TEST(LanguageChoice, ByTheFirstLineWhenTheNameSaysNothing) {
    language_catalog catalog(kept_syntax_dirs());
    // The last entries must find nothing: a mode line that gives just a coding, an interpreter
    // that merely starts like a known one, and plain text.
    const std::map<std::string, std::string> names = {
        {"#!/bin/sh", "Shell"},
        {"#!/bin/bash -e", "Shell"},
        {"#!/usr/bin/env python3", "Python 3"},
        {"#!/usr/bin/python3.11", "Python 3"},
        {"#!/usr/bin/perl -w", "Perl"},
        {"#!/usr/bin/env -S lua5.4 -W", "Lua"},
        {"#!/usr/bin/env node", "JavaScript"},
        {"#!/usr/bin/env ruby", "Ruby"},
        {"# -*- mode: ruby; coding: utf-8 -*-", "Ruby"},
        {"/* -*- C++ -*- */", "C++"},
        {"// vim: set ft=go :", "Go"},
        {"# vim: filetype=yaml", "YAML"},
        {"-- vim:syntax=sql", "SQL"},
        {"# -*- coding: utf-8 -*-", ""},
        {"#!/usr/bin/awful", ""},
        {"hello", ""},
    };
    for (const auto& [line, name] : names) EXPECT_EQ(chosen_name(catalog, "script", line), name) << line;
    EXPECT_EQ(chosen_name(catalog, "main.go", "#!/bin/sh"), "Go");  // the name comes first
}

TEST(LanguageChoice, FirstLineNames) {
    // What env takes for itself, here an assignment and an option, is skipped, and the
    // interpreter's own arguments are dropped. The names run from the most exact to the least, so
    // python3.11 can still be found as python3 or python.
    EXPECT_EQ(interpreter_names("#!/usr/bin/env PYTHONPATH=x -u python3.11 -s"),
              (std::vector<std::string>{"python3.11", "python3", "python"}));
    EXPECT_EQ(interpreter_names("#! /bin/sh"), (std::vector<std::string>{"sh"}));
    EXPECT_TRUE(interpreter_names("#!").empty());
    EXPECT_TRUE(interpreter_names("# not an interpreter").empty());
    EXPECT_EQ(mode_line_language("-*-mode:makefile-*-"), "makefile");
    // A version number may follow vim, and the colon that closes the set form is not part of the
    // name. In the next case vim is the tail of a longer word, so it does not start a mode line.
    EXPECT_EQ(mode_line_language("/* vim600: set filetype=c: */"), "c");
    EXPECT_EQ(mode_line_language("invim: ft=c"), "");
}

TEST(LanguageChoice, ChoosingGivesTheNameAndTheLoadedDefinitions) {
    language_catalog catalog(kept_syntax_dirs());
    const language_choice go = catalog.choose("main.go", "", true);
    EXPECT_EQ(go.name, "Go");
    ASSERT_TRUE(go.language);
    EXPECT_TRUE(go.problem.empty());
    // Equality here is that of the loaded object, not of its contents. The UTF-8 flag is part of
    // what is loaded, so the same language in the other encoding has to be a separate object.
    EXPECT_EQ(catalog.choose("other.go", "", true).language, go.language);  // loaded once
    EXPECT_NE(catalog.choose("other.go", "", false).language, go.language);  // and once for code page 437
    EXPECT_FALSE(catalog.choose("notes.txt", "", true).language);
}

class UserDefinitions : public file_test {
protected:
    // The test's own directory comes first, which is what gives its files precedence. Tests write
    // their files before calling this, and make a new catalog after changing lang.map.
    language_catalog catalog() { return language_catalog({dir(), MIVO_SYNTAX_SOURCE_DIR, library_syntax_directory()}); }
};

TEST_F(UserDefinitions, ComeFirstAndReplaceKeptOnesOfTheSameName) {
    // name-regex is matched against the name in a mode line, file-regex against the path. That is
    // why the file called x at the end of the test becomes Mine through ft=mine alone.
    write("lang.map", "format = 1\n%lang {\n\tname = \"Mine\"\n\tname-regex = \"^mine$\"\n"
                      "\tfile-regex = '\\.mine$'\n\tlang-file = \"mine.lang\"\n}\n");
    write("mine.lang", "format = 3\n%highlight {\n\tregex = '\\bgo\\b'\n\tstyle = \"keyword\"\n}\n");
    // Go's definition of the user's: only "func" stands out.
    write("go.lang", "format = 3\n%highlight {\n\tregex = 'func'\n\tstyle = \"error\"\n}\n");
    // The user's map has no entry for Go. That entry comes from a later directory, while the
    // go.lang it leads to is looked for from the first directory on, so a user can replace a
    // definition without touching a map.
    language_catalog mine = catalog();
    EXPECT_TRUE(mine.problems().empty());
    const language_choice chosen = mine.choose("notes.mine", "", true);
    ASSERT_TRUE(chosen.language) << chosen.problem;
    EXPECT_EQ(chosen.name, "Mine");
    syntax_highlighter own(chosen.language);
    EXPECT_EQ(styles_of_lines(own, {"let go be"}), std::vector<std::string>{"    kk   "});
    syntax_highlighter go(mine.choose("main.go", "", true).language);
    EXPECT_EQ(styles_of_lines(go, {"func var"}), std::vector<std::string>{"EEEE    "});
    EXPECT_EQ(mine.choose("x", "# vim: ft=mine", true).name, "Mine");
}

TEST_F(UserDefinitions, ABrokenOneIsNamedAndTheRestStillWork) {
    write("lang.map", "format = 1\n%lang {\n\tname = \"Bad\"\n\tfile-regex = '\\.bad$'\n\tlang-file = \"bad.lang\"\n}\n"
                      "%lang {\n\tname = \"Odd\"\n\tfile-regex = '(unclosed'\n\tlang-file = \"odd.lang\"\n}\n");
    write("bad.lang", "format = 3\n%highlight {\n\tregex = '(unclosed'\n\tstyle = \"keyword\"\n}\n");
    language_catalog mine = catalog();
    // Just the map's own problem is known at this point. The broken bad.lang comes to light when a
    // file asks for it, and is then reported in that choice, with the line of the expression
    // itself, 3.
    ASSERT_EQ(mine.problems().size(), 1u);
    EXPECT_NE(mine.problems()[0].find("lang.map:7: file-regex"), std::string::npos) << mine.problems()[0];
    const language_choice bad = mine.choose("x.bad", "", true);
    EXPECT_EQ(bad.name, "Bad");
    EXPECT_FALSE(bad.language);
    EXPECT_NE(bad.problem.find("bad.lang:3"), std::string::npos) << bad.problem;
    EXPECT_TRUE(mine.choose("main.go", "", true).language);

    // The block is never closed, so here the map as a whole cannot be read, unlike the single bad
    // entry above. The maps of the other directories must still serve.
    write("lang.map", "format = 1\n%lang { name = \"Unfinished\"\n");
    language_catalog unreadable = catalog();
    ASSERT_EQ(unreadable.problems().size(), 1u);
    EXPECT_NE(unreadable.problems()[0].find(path("lang.map")), std::string::npos) << unreadable.problems()[0];
    EXPECT_EQ(chosen_name(unreadable, "main.go"), "Go");
}

// syntax_directories takes a plain function pointer: the fake environment
// is file-static.
std::map<std::string, std::string> fake_env;

// Answers as getenv does, with null for a variable that is not set. The pointer belongs to
// fake_env and holds until that entry is changed or removed.
const char* fake_lookup(const char* name) {
    auto it = fake_env.find(name);
    return it == fake_env.end() ? nullptr : it->second.c_str();
}

TEST(SyntaxSetting, OffGivesThePlainScreen) {
    const std::map<std::string, bool> wanted = {{"off", false}, {"OFF", false}, {"Off", false},
                                                {"on", true},   {"", true},     {"offf", true}};
    for (const auto& [value, expected] : wanted) {
        // Assigning the whole map removes what an earlier round set. Case does not matter, but the
        // word has to match in full: offf and an empty value leave the colours on.
        fake_env = {{"MIVO_SYNTAX", value}};
        EXPECT_EQ(syntax_wanted(fake_lookup), expected) << value;
    }
    fake_env.clear();
    EXPECT_TRUE(syntax_wanted(fake_lookup));
}

TEST_F(UserDefinitions, TheSearchPathHasTheUsersThenTheProgramsThenTheLibrarys) {
    namespace fs = std::filesystem;
    fs::create_directories(path("data/mivo/syntax"));
    fs::create_directories(path("data/libt3highlight"));
    // This one exists throughout, yet must be missing from the first result: a usable
    // XDG_DATA_HOME takes the place of the default under HOME instead of adding to it.
    fs::create_directories(path("home/.local/share/mivo/syntax"));
    // The program's and the library's directories are expected with links and dots resolved.
    // canonical throws if a directory does not exist, so the build's copy has to be there before
    // the test runs.
    const std::string build_copy = fs::canonical(MIVO_BUILD_DIR "/syntax").string();
    const std::string library = fs::canonical(library_syntax_directory()).string();

    fake_env = {{"XDG_DATA_HOME", path("data")}, {"HOME", path("home")}};
    EXPECT_EQ(syntax_directories(fake_lookup, MIVO_BUILD_DIR),
              (std::vector<std::string>{path("data/mivo/syntax"), path("data/libt3highlight"), build_copy, library}));
    // A relative XDG_DATA_HOME counts as none; directories that are not there are left out.
    fake_env = {{"XDG_DATA_HOME", "data"}, {"HOME", path("home")}};
    EXPECT_EQ(syntax_directories(fake_lookup, path("nowhere")),
              (std::vector<std::string>{path("home/.local/share/mivo/syntax"), library}));
    fake_env.clear();
    EXPECT_EQ(user_syntax_directory(fake_lookup), "");

    // The build's copy beside the program serves as the kept one does.
    language_catalog built({build_copy, library});
    EXPECT_TRUE(built.problems().empty());
    EXPECT_TRUE(built.choose("main.go", "", true).language);
}

}  // namespace
}  // namespace mivo::testing
