#pragma once

class QString;

// Where a model's application is deployed and where it comes from. Paths are plain
// concatenations; the folder ends with a slash.
QString deploymentFolder();
QString deployedPath(const QString &folder, const QString &model);
QString heldExecutable(const QString &model);

// Creates the folder with its missing parents when nothing stands at its path, and writes
// whether that worked to the debug output. Nothing else comes of a failure.
void ensureFolder(const QString &folder);

using FileDigest = QString (*)(const QString &path);

// Puts the held executable at the target path when nothing is there or what is there is not a
// regular file with the same digest; a stale entry that cannot be removed stays as it is. Nothing
// outside the target's folder is changed, whatever a link there points to. Failures are not
// reported: they show when the deployed file is started.
void deployExecutable(const QString &heldPath, const QString &targetPath, FileDigest digest);
