/*
 * Holds the screens' texts as two literal arrays and serves them by key from one lookup table for
 * each language. The first call of LanguageTable::of() copies both arrays into tables that live
 * until the program ends; later calls only pick one. find() returns a text as written, with its
 * {{name}} places unfilled, and an empty string for an unknown key. Falling back to the other
 * language and filling the places are therefore left to the caller. The tables are not changed
 * once built, so a language switch means asking of() again, not reloading anything.
 */
#include "ui/text/languagetable.h"

#include <iterator>

namespace ui::text {

namespace {

// Both tables list the same keys in the same order, group by group as the screens use them.
// The texts are the program's own and stand exactly as users know them, slips included.
const LanguageTable::Entry kEnglish[] = {
    { u"app.vol_msc", u"Music" }, { u"app.vol_mic", u"Mic" }, { u"app.vol_eff", u"Effect" },
    { u"app.max_vol", u"Max" }, { u"app.init_vol", u"Init" }, { u"menu.file.title", u"File" },
    { u"menu.file.openProfile", u"Preset Open" }, { u"menu.file.saveProfile", u"Preset Save" },
    { u"menu.file.exit", u"Exit" }, { u"menu.device.title", u"Device" },
    { u"menu.device.control", u"Device Setting" },
    { u"menu.device.passwordConfig", u"Set Installer Password" }, { u"menu.about", u"About" },
    { u"tab.msc", u"Music" }, { u"tab.mic", u"Mic 1.2" }, { u"tab.mic3", u"Mic 3" },
    { u"tab.effect", u"Effect" }, { u"tab.lr", u"Main" }, { u"tab.subwoofer", u"Sub" },
    { u"tab.rec", u"Rec" }, { u"tab.sys", u"System" }, { u"tab.compressor", u"Compressor" },
    { u"tab.surround", u"Surr" }, { u"tab.center", u"Center" }, { u"connected", u"Connected" },
    { u"disconnected", u"Offline" }, { u"mscVol", u"Music Vol" }, { u"micVol", u"Mic Vol" },
    { u"echoVol", u"Echo Vol" }, { u"revVol", u"Rev Vol" },
    { u"msg.guestSave", u"Guest can not save" }, { u"msg.loading", u"Loading..." },
    { u"msg.syncing_data", u"Syncing data" }, { u"msg.readProfile.success", u"Read successfully" },
    { u"msg.readProfile.fail", u"Read failed" },
    { u"msg.readProfile.replace_confirm",
        u"{{dst}} is the running mode. Reading {{src}} replaces {{dst}}'s settings on the "
        u"processor with those of {{src}}. Continue?" },
    { u"msg.writeProfile.success", u"Write successfully" },
    { u"msg.writeProfile.fail", u"Write failed" }, { u"msg.writeProfile.ongoing", u"Writing" },
    { u"msg.saveProfile.success", u"Save successfully" },
    { u"msg.saveProfile.fail", u"Save failed" },
    { u"msg.openProfile.success", u"Open successfully" },
    { u"msg.openProfile.fail", u"Open failed" },
    { u"msg.device_disconnected", u"Device is disonnnected" },
    { u"msg.copy_mode_confirm",
        u"Do you want to copy the current {{src}} mode data to {{dst}} mode?" },
    { u"msg.copying_mode", u"Copying mode data..." },
    { u"msg.copy_mode_failed", u"Failed to copy mode" },
    { u"msg.copy_mode_success", u"Copy mode successfully" },
    { u"msg.invalid_password", u"Invalid password" },
    { u"msg.invalid_password_format", u"Invalid password format" },
    { u"msg.changePassword.success", u"Password changed successfully" },
    { u"msg.changePassword.fail", u"Failed to change password" },
    { u"msg.changePassword.do_not_match", u"Passwords do not match" },
    { u"msg.unapplied_changes", u"You have unapplied changes, please click Write to save changes" },
    { u"eff.eqType.echo", u"Echo EQ" }, { u"eff.eqType.reverb", u"Rev EQ" },
    { u"eff.eqType.eff", u"Eff EQ" }, { u"eff.rev.advancedSettings", u"Advanced" },
    { u"eff.rev.room", u"Room" }, { u"eff.rev.bighall", u"Large Hall" },
    { u"eff.rev.smallhall", u"Small Hall" }, { u"eff.rev.vocal", u"Voice" },
    { u"eff.rev.customize", u"Custom" }, { u"eff.echoVol", u"Echo Vol" },
    { u"eff.echoDirectVol", u"Dry vol" }, { u"eff.echoHpfFreq", u"Hi-Pass" },
    { u"eff.echoLpfFreq", u"Lo-Pass" }, { u"eff.echoRep", u"Repeat" },
    { u"eff.echoHDamping", u"Damping" }, { u"eff.echoPreDelay", u"PreDelay" },
    { u"eff.echoDelay", u"Delay" }, { u"eff.echoRDelay", u"Rch Delay" },
    { u"eff.echoRPreDelay", u"Rch Pre Delay" }, { u"eff.revVol", u"Rev Vol" },
    { u"eff.revDirectVol", u"Dry Vol" }, { u"eff.revHpfFreq", u"Hi-Pass" },
    { u"eff.revLpfFreq", u"Lo-Pass" }, { u"eff.revPreDelay", u"Rev PreDelay" },
    { u"eff.revRefDelay", u"Ref Delay" }, { u"eff.revLateDelay", u"LateDelay" },
    { u"eff.revTime", u"Rev Time" }, { u"eff.revRefVol", u"Vol" }, { u"eff.revLateVol", u"Vol" },
    { u"eff.revHDamping", u"Damping" }, { u"eff.revSpace", u"Space" },
    { u"eff.revDensity", u"Density" }, { u"eff.revEarly", u"Early Reflection" },
    { u"eff.revLate", u"Later Reflection" }, { u"eff.effectPreset", u"Rev Model" },
    { u"lr.lchDelay", u"L Delay" }, { u"lr.rchDelay", u"R Delay" }, { u"lr.lchVol", u"L Vol" },
    { u"lr.rchVol", u"R Vol" }, { u"surround.lchDelay", u"SL Delay" },
    { u"surround.rchDelay", u"SR Delay" }, { u"surround.lchVol", u"SL Vol" },
    { u"surround.rchVol", u"SR Vol" }, { u"hpf", u"HPF" }, { u"lpf", u"LPF" },
    { u"mic.fbc", u"FBX" }, { u"mic.makeupGain", u"Makeup Gain" },
    { u"msc.input", u"Music Input Source" }, { u"rec.rec1MscLVol", u"Music Vol L" },
    { u"rec.rec1MscRVol", u"Music Vol R" }, { u"rec.rec1MicVol", u"MIC Vol" },
    { u"rec.rec1EchoLVol", u"Echo Vol L" }, { u"rec.rec1EchoRVol", u"Echo Vol R" },
    { u"rec.rec1RevLVol", u"Rev Vol L" }, { u"rec.rec1RevRVol", u"Rev Vol R" },
    { u"rec.rec1Vol", u"Rec L Vol" }, { u"rec.rec2MscLVol", u"Music Vol L" },
    { u"rec.rec2MscRVol", u"Music Vol R" }, { u"rec.rec2MicVol", u"MIC Vol" },
    { u"rec.rec2EchoLVol", u"Echo Vol L" }, { u"rec.rec2EchoRVol", u"Echo Vol R" },
    { u"rec.rec2RevLVol", u"Rev Vol L" }, { u"rec.rec2RevRVol", u"Rev Vol R" },
    { u"rec.rec2Vol", u"Rec R Vol" }, { u"sub.phase", u"Sub Polarity" }, { u"sub.vol", u"Sub Vol" },
    { u"sub.delay", u"Sub Delay" }, { u"sub.mscVol", u"Music Vol" }, { u"sub.micVol", u"Mic Vol" },
    { u"sub.msc", u"Music" }, { u"sub.lr", u"Main" }, { u"sub.subwoofer", u"Sub" },
    { u"sub.center", u"Center" }, { u"sub.surround", u"Surr" },
    { u"sub.control", u"Control Object" }, { u"sub.hpf", u"HPF" }, { u"sub.lpf", u"LPF" },
    { u"sys.volumeSettings", u"Startup Volume" }, { u"sys.startupSettings", u"Device Setting" },
    { u"sys.presetManagement", u"Preset Management" }, { u"sys.currentProfile", u"Current " },
    { u"sys.readProfile", u"Read" }, { u"sys.writeProfile", u"Write" },
    { u"sys.presetFile", u"Preset file" }, { u"sys.openProfile", u"Open" },
    { u"sys.saveProfile", u"Save" }, { u"sys.licenseInfo", u"View license" },
    { u"sys.firmwareUpdate", u"Firmware Update" }, { u"sys.autoSave", u"Save Mode" },
    { u"sys.musicEx", u"Music Excitation" }, { u"sys.currentSpeaker", u"Current speaker" },
    { u"sys.startupProfile", u"Startup" }, { u"sys.lock", u"Enabled" },
    { u"sys.unlock", u"Disabled" }, { u"sys.modify", u"Modify" },
    { u"sys.keyboardLock", u"Keyboard" }, { u"sys.roleManagement", u"User" },
    { u"sys.passwordModification", u"Password Modification" },
    { u"sys.passwordType", u"Password Type" }, { u"sys.inputPassword", u"Enter password" },
    { u"sys.oldPassword", u"Old password" }, { u"sys.newPassword", u"New password" },
    { u"sys.confirmPassword", u"Confirm password" }, { u"sys.showPassword", u"Show password" },
    { u"eq.gain", u"Gain" }, { u"eq.freq", u"Freq" }, { u"eq.q", u"Q" }, { u"eq.bypass", u"BYP" },
    { u"eq.freqDot", u"Freq" }, { u"comp.thrsh", u"Thrsh" }, { u"comp.attack", u"Attack" },
    { u"comp.release", u"Release" }, { u"comp.ratio", u"Ratio" },
    { u"spkEff.currentEffect", u"Speaker Model" }, { u"spkEff.inputName", u"Please input name" },
    { u"spkEff.loadEffFail", u"Failed to load speaker" }, { u"spkEff.save", u"Save" },
    { u"spkEff.saveSuccess", u"Save successfully" },
    { u"spkEff.spkPreset", u"Speaker Preset Editing" }, { u"spkEff.open", u"Open" },
    { u"spkEff.openSuccess", u"Open successfully" }, { u"spkEff.openFailed", u"Failed to open" },
    { u"spkEff.write", u"Write" }, { u"spkEff.writeSuccess", u"Write successfully" },
    { u"spkEff.writeFailed", u"Failed to write" }, { u"spkEff.read", u"Read" },
    { u"spkEff.readSuccess", u"Read successfully" }, { u"spkEff.readFailed", u"Failed to read" },
    { u"auto", u"Auto" }, { u"center.hpf", u"HPF" }, { u"center.vol", u"C Vol" },
    { u"center.delay", u"C Delay" }, { u"copyMode", u"Mode Copy" }, { u"dance", u"Disco" },
    { u"manual", u"Manual" }, { u"sing", u"Sing" },
    { u"troubleshoot.msg1", u"Failed to connect to device" },
    { u"troubleshoot.msg2", u"It is recommended to use Windows 10 or above" },
    { u"troubleshoot.msg3", u"Or contact your local dealer" },
    { u"upgrade.firmware_file", u"Firmware file" }, { u"upgrade.browse", u"BROWSE" },
    { u"upgrade.download", u"DOWNLOAD" }, { u"upgrade.updating", u"UPDATING" },
    { u"upgrade.fail", u"Failed to update" },
    { u"upgrade.success", u"Firmware update completed successfully" },
    // A firmware image checked as soon as it is chosen.
    { u"upgrade.checking", u"Checking the file..." },
    { u"upgrade.checked",
        u"File checked: {{ident}}, {{partitions}} partitions, {{bytes}} bytes of firmware" },
    { u"upgrade.refused", u"This file cannot be used: {{error}}" },
    // Import and export of room-measurement filter files.
    { u"menu.file.importEq", u"Import EQ…" }, { u"menu.file.exportEq", u"Export EQ…" },
    { u"roomeq.fileFilter", u"Filter settings (*.txt);;All files (*)" },
    { u"roomeq.title", u"Import {{file}} into {{channel}}" }, { u"roomeq.band", u"Band" },
    { u"roomeq.requested", u"Requested" }, { u"roomeq.stored", u"Stored" },
    { u"roomeq.achieved", u"Achieved" },
    { u"roomeq.deviation", u"Largest deviation {{db}} dB at {{hz}} Hz (20 Hz – 20 kHz)" },
    { u"roomeq.restFlat", u"Bands {{from}}–{{to}}: flat (gain 0)" },
    { u"roomeq.restKept", u"Bands {{from}}–{{to}}: kept as they are" },
    { u"roomeq.defaultSlope", u"* no Q in the file: the default shelf slope (Q 0.707)" },
    { u"roomeq.preamp", u"Preamp {{db}} dB in the file: not applied" },
    { u"roomeq.unsupported", u"Line {{line}}: {{type}} filter not supported, skipped" },
    { u"roomeq.unreadable", u"Line {{line}}: cannot be read, skipped" },
    { u"roomeq.notApplied", u"Line {{line}}: {{name}} is not a parametric filter, not applied" },
    { u"roomeq.notUtf8", u"Line {{line}}: bytes that are not UTF-8 text, skipped" },
    { u"roomeq.utf16",
        u"The file is UTF-16 text, not UTF-8: nothing was read (save it as UTF-8)." },
    { u"roomeq.empty", u"The file is empty." }, { u"roomeq.keep", u"Keep the other bands" },
    { u"roomeq.apply", u"Apply" }, { u"roomeq.cancel", u"Cancel" },
    { u"roomeq.noChannel", u"The page shown has no channel equalizer." },
    { u"roomeq.noFilters", u"{{file}} holds no filter this equalizer can take." },
    { u"roomeq.tooMany",
        u"The file has {{filters}} usable filters but the channel has only {{bands}} bands." },
    { u"roomeq.readFail", u"Cannot read {{file}}: {{error}}" },
    { u"roomeq.writeFail", u"Cannot write {{file}}: {{error}}" },
    // Why an operation failed, shown after its message.
    { u"msg.failedBecause", u"{{message}}: {{reason}}" },
    { u"reason.notZip", u"Not a zip archive" }, { u"reason.noSpace", u"No space left on device" },
    { u"reason.permission", u"Permission denied" },
    { u"reason.noFile", u"No such file or directory" },
    { u"reason.readOnly", u"Read-only file system" },
    { u"reason.invalidMetadata", u"Invalid metadata" },
    { u"reason.invalidVersion", u"invalid version or code" },
    { u"reason.invalidData", u"Invalid data" },
    { u"reason.slotNotRead", u"the slot could not be read" },
    // Names and states that only screen readers speak.
    { u"a11y.mute", u"Mute" }, { u"a11y.polarity", u"Polarity" }, { u"a11y.muted", u"Muted" },
    { u"a11y.unmuted", u"Sound on" }, { u"a11y.polarityNegative", u"Polarity inverted" },
    { u"a11y.polarityPositive", u"Polarity normal" }, { u"a11y.undo", u"Undo" },
    { u"a11y.close", u"Close" }, { u"a11y.redo", u"Redo" }, { u"a11y.unavailable", u"Unavailable" },
    { u"a11y.eqCurve", u"EQ curve" }, { u"a11y.eqType", u"Type {{band}}" },
    // A field's value spoken about outside its panel: "Music · EQ 3 · Gain: -4.5 dB".
    { u"field.value", u"{{name}}: {{value}}" }, { u"field.within", u"{{outer}} · {{inner}}" },
    { u"field.band", u"EQ {{band}}" }, { u"field.bandOf", u"{{eq}} {{band}}" },
    { u"field.on", u"On" }, { u"field.off", u"Off" }, { u"eq.type", u"Type" },
    // Menu entries added to the processor's menus (our additions).
    { u"menu.file.compare", u"Compare…" }, { u"menu.file.backups", u"Backups…" },
    { u"menu.file.exportReport", u"Export report…" },
    // Compare and restore (our additions).
    // Automatic backups and the backups dialog (our additions).
    // The hand-over report (our additions).
    // The status strip, unsaved changes and confirmations (our additions).
    // The link's losses and returns, troubleshooting (our additions).
    // Keyboard, tooltips and titles (our additions).
    // Settings, look and Qt's own texts (our additions).
};

// The names inside {{ }} are matched by callers, not translated: a place must keep its English
// spelling, though it may stand elsewhere in the sentence. Punctuation does belong to the
// translation, so joining is done by a text and not in code: a failed open with the cause
// "Permission denied" takes msg.openProfile.fail and reason.permission through msg.failedBecause
// and reads "打开失败：没有权限", with the full-width colon. In roomeq.fileFilter only the descriptions are
// translated, since ";;" and the patterns in parentheses are Qt's file dialog syntax. A literal
// split over two lines is joined without a space, so a needed one stands before the closing quote.
const LanguageTable::Entry kChinese[] = {
    { u"app.vol_msc", u"音乐" }, { u"app.vol_mic", u"话筒" }, { u"app.vol_eff", u"效果" },
    { u"app.max_vol", u"最大" }, { u"app.init_vol", u"开机" }, { u"menu.file.title", u"文件" },
    { u"menu.file.openProfile", u"打开配置文件" }, { u"menu.file.saveProfile", u"保存配置文件" },
    { u"menu.file.exit", u"退出" }, { u"menu.device.title", u"设备" },
    { u"menu.device.control", u"设备选项" }, { u"menu.device.passwordConfig", u"安装者密码设置" },
    { u"menu.about", u"关于" }, { u"tab.msc", u"音乐" }, { u"tab.mic", u"话筒1/2" },
    { u"tab.mic3", u"话筒3" }, { u"tab.effect", u"效果" }, { u"tab.lr", u"主输出" },
    { u"tab.subwoofer", u"超低输出" }, { u"tab.rec", u"录音输出" }, { u"tab.sys", u"系统设置" },
    { u"tab.compressor", u"压缩器" }, { u"tab.surround", u"环绕输出" },
    { u"tab.center", u"中置输出" }, { u"connected", u"已连接" }, { u"disconnected", u"已断开" },
    { u"mscVol", u"音乐音量" }, { u"micVol", u"话筒音量" }, { u"echoVol", u"回声音量" },
    { u"revVol", u"混响音量" }, { u"msg.guestSave", u"来宾无法保存" },
    { u"msg.loading", u"请稍后..." }, { u"msg.syncing_data", u"正在同步数据" },
    { u"msg.readProfile.success", u"读取成功" }, { u"msg.readProfile.fail", u"读取失败" },
    { u"msg.readProfile.replace_confirm",
        u"当前运行模式为 {{dst}}。读取 {{src}} 将用 {{src}} 的设置替换处理器上 {{dst}} "
        u"的设置。是否继续？" },
    { u"msg.writeProfile.success", u"写入配置成功" }, { u"msg.writeProfile.fail", u"写入配置失败" },
    { u"msg.writeProfile.ongoing", u"正在写入" }, { u"msg.saveProfile.success", u"写入成功" },
    { u"msg.saveProfile.fail", u"写入失败" }, { u"msg.openProfile.success", u"打开成功" },
    { u"msg.openProfile.fail", u"打开失败" }, { u"msg.device_disconnected", u"设备已断开" },
    { u"msg.copy_mode_confirm", u"是否将当前 {{src}} 模式数据复制到 {{dst}} 模式？" },
    { u"msg.copying_mode", u"正在复制模式" }, { u"msg.copy_mode_failed", u"复制模式数据失败" },
    { u"msg.copy_mode_success", u"复制模式数据成功" }, { u"msg.invalid_password", u"密码错误" },
    { u"msg.invalid_password_format", u"密码格式错误" },
    { u"msg.changePassword.success", u"密码修改成功" },
    { u"msg.changePassword.fail", u"密码修改失败" },
    { u"msg.changePassword.do_not_match", u"两次输入的密码不一致" },
    { u"msg.unapplied_changes", u"您有未应用的更改，请点击写入保存更改" },
    { u"eff.eqType.echo", u"回声EQ" }, { u"eff.eqType.reverb", u"混响EQ" },
    { u"eff.eqType.eff", u"效果EQ" }, { u"eff.rev.advancedSettings", u"高级设置" },
    { u"eff.rev.room", u"房间" }, { u"eff.rev.bighall", u"大厅" },
    { u"eff.rev.smallhall", u"小厅" }, { u"eff.rev.vocal", u"人声" },
    { u"eff.rev.customize", u"自定义" }, { u"eff.echoVol", u"回声音量" },
    { u"eff.echoDirectVol", u"直达音量" }, { u"eff.echoHpfFreq", u"回声低切" },
    { u"eff.echoLpfFreq", u"回声高切" }, { u"eff.echoRep", u"回声次数" },
    { u"eff.echoHDamping", u"高频阻尼" }, { u"eff.echoPreDelay", u"回声预延时" },
    { u"eff.echoDelay", u"回声延时" }, { u"eff.echoRDelay", u"右延时" },
    { u"eff.echoRPreDelay", u"右预延时" }, { u"eff.revVol", u"混响音量" },
    { u"eff.revDirectVol", u"直达音量" }, { u"eff.revHpfFreq", u"混响低切" },
    { u"eff.revLpfFreq", u"混响高切" }, { u"eff.revPreDelay", u"混响预延时" },
    { u"eff.revRefDelay", u"早期延时" }, { u"eff.revLateDelay", u"后期延时" },
    { u"eff.revTime", u"混响时间" }, { u"eff.revRefVol", u"早期音量" },
    { u"eff.revLateVol", u"后期音量" }, { u"eff.revHDamping", u"高频阻尼" },
    { u"eff.revSpace", u"空间" }, { u"eff.revDensity", u"混响密度" }, { u"eff.revEarly", u"早期" },
    { u"eff.revLate", u"后期" }, { u"eff.effectPreset", u"效果预设" },
    { u"lr.lchDelay", u"左通道延时" }, { u"lr.rchDelay", u"右通道延时" },
    { u"lr.lchVol", u"左通道音量" }, { u"lr.rchVol", u"右通道音量" },
    { u"surround.lchDelay", u"环绕左延时" }, { u"surround.rchDelay", u"环绕右延时" },
    { u"surround.lchVol", u"环绕左音量" }, { u"surround.rchVol", u"环绕右音量" },
    { u"hpf", u"高通滤波器" }, { u"lpf", u"低通滤波器" }, { u"mic.fbc", u"反馈抑制" },
    { u"mic.makeupGain", u"增益补偿" }, { u"msc.input", u"信号源" },
    { u"rec.rec1MscLVol", u"音乐音量L" }, { u"rec.rec1MscRVol", u"音乐音量R" },
    { u"rec.rec1MicVol", u"话筒音量" }, { u"rec.rec1EchoLVol", u"回声音量L" },
    { u"rec.rec1EchoRVol", u"回声音量R" }, { u"rec.rec1RevLVol", u"混响音量L" },
    { u"rec.rec1RevRVol", u"混响音量R" }, { u"rec.rec1Vol", u"输出音量L" },
    { u"rec.rec2MscLVol", u"音乐音量L" }, { u"rec.rec2MscRVol", u"音乐音量R" },
    { u"rec.rec2MicVol", u"话筒音量" }, { u"rec.rec2EchoLVol", u"回声音量L" },
    { u"rec.rec2EchoRVol", u"回声音量R" }, { u"rec.rec2RevLVol", u"混响音量L" },
    { u"rec.rec2RevRVol", u"混响音量R" }, { u"rec.rec2Vol", u"输出音量R" },
    { u"sub.phase", u"超低音相位" }, { u"sub.vol", u"超低音量" }, { u"sub.delay", u"超低延时" },
    { u"sub.mscVol", u"音乐音量" }, { u"sub.micVol", u"话筒音量" }, { u"sub.msc", u"音乐" },
    { u"sub.lr", u"主通道" }, { u"sub.subwoofer", u"超低" }, { u"sub.center", u"中置" },
    { u"sub.surround", u"环绕" }, { u"sub.control", u"控制对象" }, { u"sub.hpf", u"高通滤波器" },
    { u"sub.lpf", u"低通滤波器" }, { u"sys.volumeSettings", u"开机音量" },
    { u"sys.startupSettings", u"设备选项" }, { u"sys.presetManagement", u"预置管理" },
    { u"sys.currentProfile", u"当前模式" }, { u"sys.readProfile", u"读取" },
    { u"sys.writeProfile", u"写入" }, { u"sys.presetFile", u"预置文件" },
    { u"sys.openProfile", u"打开" }, { u"sys.saveProfile", u"保存" },
    { u"sys.licenseInfo", u"许可信息" }, { u"sys.firmwareUpdate", u"固件升级" },
    { u"sys.autoSave", u"保存模式" }, { u"sys.musicEx", u"音乐激励" },
    { u"sys.currentSpeaker", u"当前音箱" }, { u"sys.startupProfile", u"开机模式" },
    { u"sys.lock", u"启用" }, { u"sys.unlock", u"禁用" }, { u"sys.modify", u"修改" },
    { u"sys.keyboardLock", u"自动键盘锁" }, { u"sys.roleManagement", u"用户管理" },
    { u"sys.passwordModification", u"密码修改" }, { u"sys.passwordType", u"密码类型" },
    { u"sys.inputPassword", u"请输入密码" }, { u"sys.oldPassword", u"请输入密码" },
    { u"sys.newPassword", u"输入新密码" }, { u"sys.confirmPassword", u"确认密码" },
    { u"sys.showPassword", u"显示密码" }, { u"eq.gain", u"增益" }, { u"eq.freq", u"频率" },
    { u"eq.q", u"Q值" }, { u"eq.bypass", u"直通" }, { u"eq.freqDot", u"频点" },
    { u"comp.thrsh", u"启动电平" }, { u"comp.attack", u"启动时间" },
    { u"comp.release", u"释放时间" }, { u"comp.ratio", u"压缩比例" },
    { u"spkEff.currentEffect", u"音箱型号" }, { u"spkEff.inputName", u"请输入名称" },
    { u"spkEff.loadEffFail", u"无法获取音箱列表" }, { u"spkEff.save", u"保存" },
    { u"spkEff.saveSuccess", u"保存成功" }, { u"spkEff.spkPreset", u"音箱预置编辑" },
    { u"spkEff.open", u"打开" }, { u"spkEff.openSuccess", u"打开成功" },
    { u"spkEff.openFailed", u"打开失败" }, { u"spkEff.write", u"写入" },
    { u"spkEff.writeSuccess", u"写入成功" }, { u"spkEff.writeFailed", u"写入失败" },
    { u"spkEff.read", u"读取" }, { u"spkEff.readSuccess", u"读取成功" },
    { u"spkEff.readFailed", u"读取失败" }, { u"auto", u"自动" }, { u"center.hpf", u"高通滤波器" },
    { u"center.vol", u"中置音量" }, { u"center.delay", u"中置延时" }, { u"copyMode", u"复制模式" },
    { u"dance", u"劲舞" }, { u"manual", u"手动" }, { u"sing", u"唱歌" },
    { u"troubleshoot.msg1", u"尝试联机连接失败" },
    { u"troubleshoot.msg2", u"建议使用Win10及以上操作系统" },
    { u"troubleshoot.msg3", u"或联系当地经销商" }, { u"upgrade.firmware_file", u"固件文件" },
    { u"upgrade.browse", u"浏览" }, { u"upgrade.download", u"下载" },
    { u"upgrade.updating", u"更新中" }, { u"upgrade.fail", u"更新失败" },
    { u"upgrade.success", u"更新成功" },
    // A firmware image checked as soon as it is chosen.
    { u"upgrade.checking", u"正在检查文件..." },
    { u"upgrade.checked", u"文件检查通过：{{ident}}，{{partitions}} 个分区，固件 {{bytes}} 字节" },
    { u"upgrade.refused", u"无法使用此文件：{{error}}" },
    // Import and export of room-measurement filter files.
    { u"menu.file.importEq", u"导入均衡…" }, { u"menu.file.exportEq", u"导出均衡…" },
    { u"roomeq.fileFilter", u"滤波器设置 (*.txt);;所有文件 (*)" },
    { u"roomeq.title", u"将 {{file}} 导入 {{channel}}" }, { u"roomeq.band", u"频段" },
    { u"roomeq.requested", u"文件要求" }, { u"roomeq.stored", u"实际存储" },
    { u"roomeq.achieved", u"实际响应" },
    { u"roomeq.deviation", u"最大偏差 {{db}} dB，位于 {{hz}} Hz（20 Hz – 20 kHz）" },
    { u"roomeq.restFlat", u"频段 {{from}}–{{to}}：平直（增益 0）" },
    { u"roomeq.restKept", u"频段 {{from}}–{{to}}：保持不变" },
    { u"roomeq.defaultSlope", u"* 文件未给出 Q：使用默认搁架斜率（Q 0.707）" },
    { u"roomeq.preamp", u"文件中的前级增益 {{db}} dB：未应用" },
    { u"roomeq.unsupported", u"第 {{line}} 行：不支持 {{type}} 滤波器，已跳过" },
    { u"roomeq.unreadable", u"第 {{line}} 行：无法读取，已跳过" },
    { u"roomeq.notApplied", u"第 {{line}} 行：{{name}} 不是参数滤波器，未应用" },
    { u"roomeq.notUtf8", u"第 {{line}} 行：含有非 UTF-8 文本的字节，已跳过" },
    { u"roomeq.utf16", u"文件是 UTF-16 文本而不是 UTF-8：未读取任何内容（请另存为 UTF-8）。" },
    { u"roomeq.empty", u"文件是空的。" }, { u"roomeq.keep", u"保留其余频段" },
    { u"roomeq.apply", u"应用" }, { u"roomeq.cancel", u"取消" },
    { u"roomeq.noChannel", u"当前页面没有通道均衡器。" },
    { u"roomeq.noFilters", u"{{file}} 中没有本均衡器可用的滤波器。" },
    { u"roomeq.tooMany", u"文件有 {{filters}} 个可用滤波器，但该通道只有 {{bands}} 个频段。" },
    { u"roomeq.readFail", u"无法读取 {{file}}：{{error}}" },
    { u"roomeq.writeFail", u"无法写入 {{file}}：{{error}}" },
    // Why an operation failed, shown after its message.
    { u"msg.failedBecause", u"{{message}}：{{reason}}" },
    { u"reason.notZip", u"不是 ZIP 压缩文件" }, { u"reason.noSpace", u"磁盘空间不足" },
    { u"reason.permission", u"没有权限" }, { u"reason.noFile", u"文件或文件夹不存在" },
    { u"reason.readOnly", u"只读文件系统" }, { u"reason.invalidMetadata", u"元数据无效" },
    { u"reason.invalidVersion", u"版本或型号代码无效" }, { u"reason.invalidData", u"数据无效" },
    { u"reason.slotNotRead", u"无法读取该音箱预置" },
    // Names and states that only screen readers speak.
    { u"a11y.mute", u"静音" }, { u"a11y.polarity", u"反相" }, { u"a11y.muted", u"已静音" },
    { u"a11y.unmuted", u"未静音" }, { u"a11y.polarityNegative", u"反相" },
    { u"a11y.polarityPositive", u"正相" }, { u"a11y.undo", u"撤销" }, { u"a11y.close", u"关闭" },
    { u"a11y.redo", u"重做" }, { u"a11y.unavailable", u"不可用" }, { u"a11y.eqCurve", u"EQ 曲线" },
    { u"a11y.eqType", u"类型 {{band}}" }, { u"field.value", u"{{name}}：{{value}}" },
    { u"field.within", u"{{outer}} · {{inner}}" }, { u"field.band", u"EQ {{band}}" },
    { u"field.bandOf", u"{{eq}} {{band}}" }, { u"field.on", u"开" }, { u"field.off", u"关" },
    { u"eq.type", u"类型" },
    // Menu entries added to the processor's menus (our additions).
    { u"menu.file.compare", u"对比…" }, { u"menu.file.backups", u"备份…" },
    { u"menu.file.exportReport", u"导出报告…" },
    // Compare and restore (our additions).
    // Automatic backups and the backups dialog (our additions).
    // The hand-over report (our additions).
    // The status strip, unsaved changes and confirmations (our additions).
    // The link's losses and returns, troubleshooting (our additions).
    // Keyboard, tooltips and titles (our additions).
    // Settings, look and Qt's own texts (our additions).
};

} // namespace

// Lets a table be written out in place, for instance a small one with a few keys, and behave like
// the built-in ones. The list's backing array may be gone once the constructing expression ends;
// that does no harm, because the delegated constructor copies the keys and texts into strings of
// its own. An empty list gives a table in which no key is found.
LanguageTable::LanguageTable(std::initializer_list<Entry> entries)
    : LanguageTable(entries.begin(), entries.end())
{ }

// Takes a half-open range: begin is the first entry and end stands one past the last and is never
// read. Both must point into the same array, with end not before begin, or the subtraction and the
// loop have no meaning. Equal pointers give an empty table. The entries need to live only as long
// as this call, because QString::fromUtf16 copies the characters.
LanguageTable::LanguageTable(const Entry *begin, const Entry *end)
{
    // Subtracting the pointers gives a number of entries, not of bytes: three entries reserve room
    // for three. The room is made once, so the table need not grow and rehash again and again
    // while it is filled. It is a matter of speed only; the contents would be the same without it.
    m_texts.reserve(end - begin);
    // Entries go in from first to last, and insert() replaces the text of a key that is already
    // there. With { "a", "One" } followed by { "a", "Two" }, find("a") gives "Two" and keys()
    // lists "a" once. A key repeated by mistake in an array thus raises no error: the later text
    // simply wins. No length is passed to fromUtf16, so each key and text must end in a zero
    // character, as string literals do.
    for (const Entry *entry = begin; entry != end; ++entry)
        m_texts.insert(QString::fromUtf16(entry->key), QString::fromUtf16(entry->text));
}

// Returns a reference to a shared table, so a call after the first costs next to nothing and
// copies no texts. The reference stays valid until the statics are destroyed at program exit;
// destructors of other static objects should not count on it. It is bound to the language asked
// for: code that keeps it across a language switch goes on reading the old language and has to
// call this again with the new one.
const LanguageTable &LanguageTable::of(Language language)
{
    // A local static is built when control first reaches it, and C++ makes other threads wait
    // until that is done, so no start-up call or lock is needed. std::begin and std::end take the
    // length from the array type itself: an entry added to the array is picked up without a count
    // to maintain. This would no longer compile if the array were turned into a plain pointer.
    static const LanguageTable chinese(std::begin(kChinese), std::end(kChinese));
    // Both tables are built on the first call, whichever language it asks for. The first text
    // shown pays for both, and a later switch of language finds its table ready.
    static const LanguageTable english(std::begin(kEnglish), std::end(kEnglish));
    // Anything but En gets the Chinese table, the same split as in languageCode() and in line with
    // kStartLanguage and kFallbackLanguage, which are both Zh. A further Language value would
    // compile here and show Chinese until it has a table and a case of its own.
    return language == Language::En ? english : chinese;
}

// Matches the whole key exactly, upper and lower case included: "eq.gain" gives "Gain" from the
// English table and "增益" from the Chinese one, while "eq.Gain" gives nothing. A text with places
// comes back as it is written, so "field.band" gives "EQ {{band}}" and the number still has to be
// put in. Only this one table is searched; a caller that wants the fallback language asks that
// language's table next.
QString LanguageTable::find(QStringView key) const
{
    // The view is turned into a QString because the table is searched by that type, which costs a
    // small copy at each lookup. constFind() adds no entry for a missing key, and it does the
    // search once for both the test and the reading; contains() followed by value() would search
    // twice.
    const auto it = m_texts.constFind(key.toString());
    // The end iterator points at no entry, so the comparison has to come before the dereference.
    // An unknown key gives a null QString, which callers can test with isEmpty() and which is no
    // error here. The string is returned by value and shares its characters with the table until
    // one of them is changed, so the caller may keep or edit it without touching the table.
    return it == m_texts.cend() ? QString() : *it;
}

// Gives every key of this one language, each once, which is enough to compare two tables and find
// a key that one of them lacks.
QStringList LanguageTable::keys() const
{
    // The list comes in the table's internal order, not in the order of the arrays, and that order
    // may differ from one run to the next: sort it or make a set of it before comparing or showing
    // it. It is built anew at each call, so a loop should take it once beforehand.
    return m_texts.keys();
}

} // namespace ui::text
