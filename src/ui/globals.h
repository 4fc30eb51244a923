#pragma once

#include <QString>

// The product's title: window caption, About box, error boxes.
inline const QString ProductTitle = QStringLiteral("Zanvero Photo Renamer");

// Shared state of the window.
extern QString CurrentFolder;   // folder of the last listing, with trailing delimiter
extern QString ExampleExt;      // extension the naming examples show
extern bool ListingEnabled;     // folder listings are carried out only while true
