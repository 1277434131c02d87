// Small readings of MusicXML elements shared by the score and part readers.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

namespace orv {

// The trimmed text of a child element ("" when it is missing).
std::string ChildText(pugi::xml_node node, const char* name);

// A number in a child element or attribute, or the fallback when it is
// missing or not a number.
double ChildNumber(pugi::xml_node node, const char* name, double fallback);
double AttributeNumber(pugi::xml_node node, const char* name, double fallback);

// Every whole number in a text such as "1, 2" or "3+2", at most `most`.
std::vector<int> NumbersIn(const std::string& text, size_t most = 16);

// The MIDI key of a step letter, alteration and octave; -1 outside 0-127.
int KeyOfPitch(char step, double alter, int octave);

// The velocity of a dynamic mark's name (ppp .. fff and beyond), or -1.
int VelocityOfDynamic(const char* name);

} // namespace orv
