/*
 * Copying and path handling for FileRow. The one owned extra, otherPath_, is deep-copied on copy
 * and absent while the path equals Directory + Name; SetSourcePath makes that choice, and Rename
 * uses it to keep the old path.
 */
#include "catalogue/filerow.h"

// Both lists hold a row for each of up to some 100,000 files.
static_assert(sizeof(FileRow) <= 88, "a row has grown");

namespace {
std::unique_ptr<QString> CopyOf(const std::unique_ptr<QString>& text)
{
    return text ? std::make_unique<QString>(*text) : nullptr;
}
} // namespace

FileRow::FileRow(const FileRow& other)
    : Name(other.Name), Directory(other.Directory), Type(other.Type), Size(other.Size), Date(other.Date),
      Taken(other.Taken), EntryMark(other.EntryMark), otherPath_(CopyOf(other.otherPath_))
{
}

FileRow& FileRow::operator=(const FileRow& other)
{
    if (this != &other) {
        // The copy is made first, so if copying throws, *this keeps its old contents.
        FileRow copy(other);
        *this = std::move(copy);
    }
    return *this;
}

QString FileRow::SourcePath() const
{
    return otherPath_ ? *otherPath_ : Directory.Text() + Name;
}

bool FileRow::IsMadePath(QStringView path) const
{
    const QString& directory = Directory.Text();
    // The length check makes prefix and suffix meet exactly: "/a/" and "b.txt" match "/a/b.txt", 8
    // being 3 + 5.
    return path.size() == directory.size() + Name.size() && path.startsWith(directory) && path.endsWith(Name);
}

bool FileRow::HasSourcePath(QStringView path) const
{
    return otherPath_ ? *otherPath_ == path : IsMadePath(path);
}

void FileRow::SetSourcePath(QStringView path)
{
    if (IsMadePath(path))
        otherPath_.reset();
    else
        otherPath_ = std::make_unique<QString>(path.toString());
}

void FileRow::Rename(const QString& name)
{
    const QString path = SourcePath();
    Name = name;
    // With the new name, Directory + Name differs from the old path, so it is stored; renaming
    // back drops it.
    SetSourcePath(path);
}
