#!/usr/bin/env bash
# The menu entry and the software-centre data, as installed, pass the
# freedesktop and AppStream validators and point at the installed icon and
# launcher; the entry takes the video files and folders a user opens with it.
# Arguments: the build folder, the video_types program.
source "$(dirname "$0")/common.sh"
video_types=$2

stage "$scratch/root"
share=$scratch/root/usr/share
desktop=$share/applications/org.example.movarin.desktop
metainfo=$share/metainfo/org.example.movarin.metainfo.xml

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the menu entry"
appstreamcli validate --no-net --pedantic --explain "$metainfo" || fail "appstreamcli rejects the metainfo file"
appstreamcli validate-tree --no-net "$scratch/root" || fail "appstreamcli rejects the installed tree"

entry() { sed -n "s/^$1=//p" "$desktop"; }
[ -f "$share/icons/hicolor/scalable/apps/$(entry Icon).svg" ] || fail "no icon named $(entry Icon) is installed"
exec_line=$(entry Exec)
[ -x "$scratch/root/usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not an installed program"
# A file manager hands over every file and folder chosen, as paths.
expect_equal "Exec takes files" "$exec_line" "movarin %F"
expect_equal "GenericName" "$(entry GenericName)" "Video Converter"
expect_equal "Categories" "$(entry Categories)" "AudioVideo;Video;AudioVideoEditing;"
# What "Open With" offers Movarin for: the video types of what the installed
# ffmpeg reads, and folders.
expected_types=$("$video_types") || fail "cannot tell the video types ffmpeg reads"
expect_equal "MimeType" "$(entry MimeType)" "$expected_types"

# What a GIO file manager offers under "Open With", from the staged tree's
# MIME cache as the package's trigger writes it, for a user of their own.
update-desktop-database "$share/applications"
offers() {
    env -i HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" XDG_CONFIG_HOME="$scratch/home/config" \
        XDG_DATA_DIRS="$share:/usr/share" PATH="$scratch/root/usr/bin:/usr/bin:/bin" gio mime "$1" 2>&1 |
        sed -n '/^Registered applications:/,/^[^[:space:]]/p' | grep -qx "[[:space:]]*org.example.movarin.desktop"
}
for type in video/mp4 video/x-matroska video/x-msvideo video/quicktime video/webm video/mp2t inode/directory; do
    offers "$type" || fail "Open With does not offer Movarin for $type"
done
for type in audio/mpeg image/png text/plain application/x-subrip; do
    ! offers "$type" || fail "Open With offers Movarin for $type"
done
finish
