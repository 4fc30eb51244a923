/*
 * Storage for the window's shared state declared in the header.
 */
#include "ui/globals.h"

QString CurrentFolder;
QString ExampleExt;
bool ListingEnabled = false;
