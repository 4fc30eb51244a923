/*
 * Groups the queued entries into shots. The key is the entry's folder text plus its name base,
 * case-folded. A key seen for the first time gets the next number (the current size of Members),
 * so shots are numbered 0, 1, 2 in first-seen order, and each entry is appended to its shot's
 * member list.
 */
#include "engine/shotplan.h"

#include "naming/shotname.h"

#include <QHash>

ShotPlan PlanShots(const std::vector<FileRow>& entries)
{
    ShotPlan plan;
    plan.ShotOf.reserve(entries.size());
    QHash<QString, int> shotOfKey;
    for (size_t i = 0; i < entries.size(); ++i) {
        const FileRow& entry = entries[i];
        const QString key = (entry.Directory.Text() + ShotBaseOf(entry.Name)).toCaseFolded();
        const auto found = shotOfKey.constFind(key);
        const int shot = found != shotOfKey.cend() ? *found : static_cast<int>(plan.Members.size());
        if (found == shotOfKey.cend()) {
            shotOfKey.insert(key, shot);
            plan.Members.emplace_back();
        }
        plan.ShotOf.push_back(shot);
        plan.Members[static_cast<size_t>(shot)].push_back(static_cast<int>(i));
    }
    return plan;
}
