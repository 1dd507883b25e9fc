#pragma once
// The scripts of "cache.db": its Properties table, the schema of version "26"
// (column order is part of the format: rows are inserted and read by position),
// and the drop script that empties a file of another version.

inline constexpr const char* RKServiceCachePropertiesScript =
    "create table if not exists Properties (key text primary key, value text);";

inline constexpr const char* RKServiceCacheSchemaScript = R"(
create table if not exists Backups (backupUDID text primary key, lastModified integer, attributes blob);
create trigger if not exists DeleteBackupSnapshots before delete on Backups
  begin delete from Snapshots where backupUDID = old.backupUDID; end;
create table if not exists Snapshots (backupUDID text, snapshotID integer, lastModified integer, committed integer,
  localCommitted integer, stale integer, attributes blob, primary key (backupUDID, snapshotID));
create index if not exists SnapshotBackupUDID on Snapshots (backupUDID);
create trigger if not exists DeleteSnapshotFiles before delete on Snapshots
  begin delete from Files where backupUDID = old.backupUDID and snapshotID = old.snapshotID; end;
create table if not exists Files (rowID integer primary key, backupUDID text, snapshotID integer, fileID text,
  domainName text, relativePath text, signature blob, size integer, added integer, committed integer, deleted integer,
  duplicateFileID blob, duplicateSnapshotID integer, target text, keybagID integer, encryptionKey blob,
  encryptionKeyVersion integer, decryptedSize integer, mode integer, inodeNumber integer, userID integer,
  groupID integer, lastModified integer, lastStatusChange integer, birth integer, protectionClass integer,
  extendedAttributesCount integer, unique (backupUDID, snapshotID, fileID));
create index if not exists FileBackupUDIDFileIDAndSnapshotID on Files (backupUDID, fileID, snapshotID);
create index if not exists FileBackupUDIDDomainNameAndRelativePath on Files (backupUDID, domainName, relativePath);
create index if not exists FileBackupUDIDDomainNameRelativePathFileID
  on Files (backupUDID, domainName asc, relativePath asc, fileID);
create trigger if not exists DeleteFileExtendedAttributes before delete on Files
  begin delete from FileExtendedAttributes where fileRowID = old.rowID; end;
create table if not exists FileExtendedAttributes (fileRowID integer, name text, value blob, primary key (fileRowID, name));
create table if not exists DisabledDomains (domainName text primary key, restricted integer);
create table if not exists FileChanges (fileID text primary key, type integer, domainName text, relativePath text,
  duplicateFileID blob, duplicateSnapshotID integer, size integer, result integer);
create index if not exists FileChangeType on FileChanges (type);
create index if not exists FileChangeDomainName on FileChanges (domainName);
create table if not exists FilesMissingEncryptionKey (path text primary key);
create table if not exists FileEncryptionKeys (inodeNumber integer primary key, encryptionKey blob);
create table if not exists Restores (restoreID integer, type integer, value text, primary key (type, value));
create index if not exists RestoreTypeAndValue on Restores (type, value);
create trigger if not exists DeleteRestoreFiles before delete on Restores
  begin delete from RestoreFiles where restoreID = old.restoreID; end;
create table if not exists RestoreFiles (restoreID integer, fileID text primary key, snapshotID integer, itemID integer,
  state integer, priority integer);
create index if not exists RestoreFileRestoreIDAndSnapshotIDs on RestoreFiles (restoreID, snapshotID);
create index if not exists RestoreFileFileID on RestoreFiles (fileID);
create index if not exists RestoreFileItemID on RestoreFiles (itemID);
create index if not exists RestoreFilePriority on RestoreFiles (priority);
create table if not exists FileProtectionClassesToRestore (domainName text, relativePath text, protectionClass integer,
  primary key (domainName, relativePath));
create table if not exists RestoreFailures (identifier text, dataclass text, assetType text, displayName text, icon blob,
  error blob, primary key (dataclass, identifier));
create table if not exists PlaceholderResources (bundleID text, relativePath text, lastModified integer,
  primary key (bundleID, relativePath));
create table if not exists KeyBagInfo (backupUDID text, keybagID integer, keybagUUID blob,
  primary key (backupUDID, keybagID, keybagUUID));
)";

inline constexpr const char* RKServiceCacheDropScript = R"(
drop table if exists Properties;
drop table if exists Backups;
drop table if exists Snapshots;
drop table if exists Files;
drop table if exists FileExtendedAttributes;
drop table if exists DisabledDomains;
drop table if exists FileChanges;
drop table if exists FilesMissingEncryptionKey;
drop table if exists FileEncryptionKeys;
drop table if exists Restores;
drop table if exists RestoreFiles;
drop table if exists PlaceholderIcons;
drop table if exists FileProtectionClassesToRestore;
drop table if exists RestoreFailures;
drop table if exists PlaceholderResources;
drop table if exists KeyBagInfo;
)";
