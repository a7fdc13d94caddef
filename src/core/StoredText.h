#pragma once

#include <string>

// A reversible shift of the printable ASCII range (a printable character stays printable) for remembered
// texts. It hides a text from a glance, nothing more: it is no protection.
void EncodeStoredText(std::string& text);
void DecodeStoredText(std::string& text);
