#!/bin/sh
# A network share on this machine, for the tests and the benchmarks: an sshd
# of its own on 127.0.0.1 (its own host and user keys, a free port, its own
# configuration; nothing of the system's is read or changed), optionally
# behind a proxy that delays every chunk by MS milliseconds each way, and
# FOLDER mounted through it with sshfs on MOUNTPOINT.
#
#   loopback-share.sh [-d MS] [-o SSHFS_OPTION]... FOLDER MOUNTPOINT [COMMAND [ARG]...]
#
# With a COMMAND, runs it while the share is mounted and ends with its exit
# status; without one, holds the share until standard input ends (the
# program that started the script ended or closed it) or a SIGTERM or SIGINT
# comes. Either way everything is unmounted, stopped and removed at the end.
# Where the share cannot be set up here, ends with 77 and says why on
# standard error (a missing program names its Debian package).
set -eu

me=loopback-share.sh
delay=""
sshfs_options=""
while getopts d:o: option; do
    case $option in
        d) delay=$OPTARG ;;
        o) sshfs_options="$sshfs_options -o $OPTARG" ;;
        *) exit 64 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -lt 2 ]; then
    echo "usage: $me [-d MS] [-o SSHFS_OPTION]... FOLDER MOUNTPOINT [COMMAND [ARG]...]" >&2
    exit 64
fi
folder=$(cd "$1" && pwd)
mountpoint=$2
shift 2

cannot() {
    echo "$me: $*" >&2
    exit 77
}

sshd=/usr/sbin/sshd
[ -x $sshd ] || cannot "no sshd (Debian package openssh-server)"
command -v ssh-keygen >/dev/null || cannot "no ssh-keygen (Debian package openssh-client)"
command -v sshfs >/dev/null || cannot "no sshfs (Debian package sshfs)"
[ -r /dev/fuse ] && [ -w /dev/fuse ] || cannot "no /dev/fuse to mount through"
if [ -n "$delay" ]; then
    command -v python3 >/dev/null || cannot "no python3 for the delaying proxy (Debian package python3)"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/loopback-share.XXXXXX")
sshd_pid=""
proxy_pid=""
sshfs_pid=""
holder_pid=""
mounted=""
stop() {
    status=$?
    trap - EXIT INT TERM HUP
    if [ -n "$mounted" ]; then
        fusermount3 -u "$mountpoint" 2>/dev/null || fusermount -u "$mountpoint" 2>/dev/null ||
            umount -l "$mountpoint" 2>/dev/null || true
    fi
    for pid in $holder_pid $sshfs_pid $proxy_pid $sshd_pid; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $holder_pid $sshfs_pid $proxy_pid $sshd_pid; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
    exit $status
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

user=$(id -un)
ssh-keygen -q -t ed25519 -N "" -C "" -f "$work/host_key"
ssh-keygen -q -t ed25519 -N "" -C "" -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"
echo "loopback-share $(cat "$work/host_key.pub")" >"$work/known_hosts"

# The privilege separation folder root's sshd insists on; Debian's own sshd
# makes the same empty folder when it starts.
[ "$(id -u)" -ne 0 ] || [ -d /run/sshd ] || mkdir -m 755 -p /run/sshd

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' 2>/dev/null ||
        echo $((20000 + $$ % 20000))
}

# A port found free may be taken before sshd binds it: then another is tried.
tries=0
while :; do
    port=$(free_port)
    cat >"$work/sshd_config" <<CONFIG
ListenAddress 127.0.0.1
Port $port
HostKey $work/host_key
PidFile none
AuthorizedKeysFile $work/authorized_keys
AllowUsers $user
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
Subsystem sftp internal-sftp
CONFIG
    $sshd -D -e -f "$work/sshd_config" 2>"$work/sshd.log" &
    sshd_pid=$!
    waited=0
    while ! grep -q "Server listening" "$work/sshd.log" && kill -0 $sshd_pid 2>/dev/null && [ $waited -lt 100 ]; do
        sleep 0.05
        waited=$((waited + 1))
    done
    grep -q "Server listening" "$work/sshd.log" && break
    kill $sshd_pid 2>/dev/null || true
    wait $sshd_pid 2>/dev/null || true
    sshd_pid=""
    tries=$((tries + 1))
    [ $tries -lt 5 ] || cannot "sshd did not start: $(tail -n 1 "$work/sshd.log")"
done

share_port=$port
if [ -n "$delay" ]; then
    python3 "$(dirname "$0")/delaying-proxy.py" "$work/proxy.port" "$port" "$delay" 2>"$work/proxy.log" &
    proxy_pid=$!
    waited=0
    while [ ! -s "$work/proxy.port" ] && kill -0 $proxy_pid 2>/dev/null && [ $waited -lt 200 ]; do
        sleep 0.05
        waited=$((waited + 1))
    done
    [ -s "$work/proxy.port" ] || cannot "the delaying proxy did not start: $(tail -n 1 "$work/proxy.log")"
    share_port=$(cat "$work/proxy.port")
fi

cat >"$work/ssh_config" <<CONFIG
Host loopback-share
HostName 127.0.0.1
HostKeyAlias loopback-share
Port $share_port
User $user
IdentityFile $work/user_key
IdentitiesOnly yes
UserKnownHostsFile $work/known_hosts
GlobalKnownHostsFile /dev/null
StrictHostKeyChecking yes
BatchMode yes
CONFIG

mkdir -p "$mountpoint"
before=$(stat -c %d "$mountpoint")
# shellcheck disable=SC2086 # each option is a word of its own
sshfs -f -F "$work/ssh_config" $sshfs_options "loopback-share:$folder" "$mountpoint" 2>"$work/sshfs.log" &
sshfs_pid=$!
waited=0
# Mounted once the folder is on a file system of its own that answers.
while [ "$(stat -c %d "$mountpoint" 2>/dev/null || echo "$before")" = "$before" ]; do
    if ! kill -0 $sshfs_pid 2>/dev/null || [ $waited -ge 400 ]; then
        cannot "sshfs could not mount: $(tail -n 1 "$work/sshfs.log")"
    fi
    sleep 0.05
    waited=$((waited + 1))
done
mounted=yes

if [ $# -gt 0 ]; then
    "$@"
    exit
fi
# A command in the background reads /dev/null unless told otherwise.
exec 3<&0
cat <&3 >/dev/null &
holder_pid=$!
wait $holder_pid
