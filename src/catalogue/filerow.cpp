#include "catalogue/filerow.h"

bool FileRow::IsMadePath(const QString& path) const
{
    return path.size() == Directory.size() + Name.size() && path.startsWith(Directory) && path.endsWith(Name);
}

bool FileRow::HasSourcePath(const QString& path) const
{
    return otherPath_.isNull() ? IsMadePath(path) : otherPath_ == path;
}

void FileRow::SetSourcePath(const QString& path)
{
    otherPath_ = IsMadePath(path) ? QString() : path;
}

void FileRow::Rename(const QString& name)
{
    const QString path = SourcePath();
    Name = name;
    SetSourcePath(path);
}
