#!/usr/bin/env bash
# Builds the Windows installer $build/TQAnalysis-win64.msi with Debian's wixl: a per-user
# install (no administrator) into %LOCALAPPDATA%\Programs\TQAnalysis, with tqan.exe in bin\
# and the samples in share\tqan\Data\ (where an installed program looks for them to lay out
# the user's own folder), a Start-menu shortcut VORKA.TQan, the .cry association and an "Open
# with" entry for .txt. wixl only warns about what it does not know: a warning fails the build.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

step "Building $build/TQAnalysis-win64.msi"
version=$(sed -n 's/^project(TQAnalysis VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
stage=$build/msi
rm -rf "$stage" "$build/TQAnalysis-win64.msi"
mkdir -p "$stage/Data"
$triplet-strip -o "$stage/tqan.exe" "$build/bin/tqan.exe"
cp "$root"/samples/* "$stage/Data/"

# A component's GUID stays the same from build to build: derived from its name.
guid() {
    local hash
    hash=$(printf 'TQAnalysis installer %s' "$1" | sha1sum)
    printf '%s-%s-5%s-a%s-%s\n' "${hash:0:8}" "${hash:8:4}" "${hash:13:3}" "${hash:17:3}" "${hash:20:12}" | tr a-f A-F
}
xml() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g' <<<"$1"; }

samples=""
n=0
for sample in "$stage"/Data/*; do
    n=$((n + 1))
    name=$(xml "$(basename "$sample")")
    samples+="                <Component Id=\"Sample$n\" Guid=\"$(guid "sample $(basename "$sample")")\" Win64=\"yes\">
                  <File Id=\"Sample$n\" Name=\"$name\" Source=\"Data/$name\" KeyPath=\"yes\"/>
                </Component>
"
done

progid=VORKA.TQan.Results
# Each folder has a component of its own: one that no component creates would stay behind
# when the program is removed, as wixl writes no RemoveFile rows for folders.
cat >"$stage/tqan.wxs" <<WXS
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="$(guid "product $version")" Name="VORKA.TQan" Language="1049" Codepage="1251"
           Version="$version" Manufacturer="VORKA" UpgradeCode="$(guid upgrade)">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perUser"
             Description="TQ Analysis $version" Comments="VORKA.TQan"/>
    <Media Id="1" Cabinet="tqan.cab" EmbedCab="yes"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="LocalAppDataFolder">
        <Directory Id="UserPrograms" Name="Programs">
          <Component Id="UserProgramsFolder" Guid="$(guid folder-programs)" Win64="yes">
            <CreateFolder/>
          </Component>
          <Directory Id="INSTALLDIR" Name="TQAnalysis">
            <Component Id="InstallFolder" Guid="$(guid folder-install)" Win64="yes">
              <CreateFolder/>
            </Component>
            <Directory Id="BinFolder" Name="bin">
              <Component Id="Program" Guid="$(guid program)" Win64="yes">
                <File Id="tqan.exe" Name="tqan.exe" Source="tqan.exe" KeyPath="yes"/>
                <Shortcut Id="StartMenu" Directory="ProgramMenuFolder" Name="VORKA.TQan"
                          Description="TQ Analysis: short-term figurative memory test results"
                          Target="[#tqan.exe]" WorkingDirectory="BinFolder"/>
              </Component>
            </Directory>
            <Directory Id="ShareFolder" Name="share">
              <Component Id="ShareFolder" Guid="$(guid folder-share)" Win64="yes">
                <CreateFolder/>
              </Component>
              <Directory Id="ShareTqanFolder" Name="tqan">
                <Component Id="ShareTqanFolder" Guid="$(guid folder-share-tqan)" Win64="yes">
                  <CreateFolder/>
                </Component>
                <Directory Id="DataFolder" Name="Data">
$samples                </Directory>
              </Directory>
            </Directory>
          </Directory>
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="Association" Guid="$(guid association)" Win64="yes">
          <RegistryValue Root="HKCU" Key="Software\\Classes\\$progid" Type="string"
                         Value="VORKA.TQ results file"/>
          <RegistryValue Root="HKCU" Key="Software\\Classes\\$progid\\DefaultIcon" Type="string"
                         Value="&quot;[#tqan.exe]&quot;,0"/>
          <RegistryValue Root="HKCU" Key="Software\\Classes\\$progid\\shell\\open\\command" Type="string"
                         Value="&quot;[#tqan.exe]&quot; &quot;%1&quot;" KeyPath="yes"/>
          <RegistryValue Root="HKCU" Key="Software\\Classes\\.cry" Type="string" Value="$progid"/>
          <RegistryValue Root="HKCU" Key="Software\\Classes\\.cry\\OpenWithProgids" Name="$progid"
                         Type="string" Value=""/>
          <RegistryValue Root="HKCU" Key="Software\\Classes\\.txt\\OpenWithProgids" Name="$progid"
                         Type="string" Value=""/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Complete" Level="1">
      <ComponentRef Id="UserProgramsFolder"/>
      <ComponentRef Id="InstallFolder"/>
      <ComponentRef Id="Program"/>
      <ComponentRef Id="ShareFolder"/>
      <ComponentRef Id="ShareTqanFolder"/>
$(for i in $(seq "$n"); do echo "      <ComponentRef Id=\"Sample$i\"/>"; done)
      <ComponentRef Id="Association"/>
    </Feature>
  </Product>
</Wix>
WXS

# Sources are found relative to the current folder.
(cd "$stage" && wixl --arch x64 -o "$build/TQAnalysis-win64.msi" tqan.wxs) >"$stage/wixl.log" 2>&1 ||
    { cat "$stage/wixl.log" >&2; exit 1; }
if grep -qi 'warning' "$stage/wixl.log"; then
    echo "wixl warned; the installer is not what tqan.wxs says:" >&2
    cat "$stage/wixl.log" >&2
    rm -f "$build/TQAnalysis-win64.msi"
    exit 1
fi
echo "Windows installer: $build/TQAnalysis-win64.msi"
