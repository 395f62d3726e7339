#pragma once

// True when a file system of the type `type` (statfs's f_type) answers each
// call from another machine or another process: a network share (NFS, SMB, 9P,
// Ceph, AFS) or FUSE. There every call waits for a round trip, and files
// written at once hide one another's waits.
bool CallsAnsweredElsewhere(unsigned long type);
