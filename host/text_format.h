// Small text helpers shared by the commands: trimming and comparing names, JSON strings, decibels.
#pragma once

#include <string>
#include <vector>

std::string trimmed(const std::string& text);
// Blanks trimmed and case ignored, as names typed on a command line are matched.
bool sameName(const std::string& a, const std::string& b);
// TEXT with its ASCII letters in lower case.
std::string lowerCase(const std::string& text);
bool isWholeNumber(const std::string& text);
std::string joined(const std::vector<std::string>& items, const std::string& separator);
// A JSON string literal; invalid UTF-8 bytes become U+FFFD so the document stays valid.
std::string jsonString(const std::string& text);
// A JSON number, or null for values JSON cannot carry (NaN, infinities).
std::string jsonNumber(double value);
// Level in dBFS with one decimal, "-inf" for silence.
std::string decibels(double amplitude);
// "'Krvn'" when all four bytes are printable, else the number in hex.
std::string fourCharText(int value);
