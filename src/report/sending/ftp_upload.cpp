// SPDX-License-Identifier: MIT
#include "report/sending/ftp_upload.h"

#include "platform/shown_text.h"
#include "report/report_errors.h"
#include "report/sending/curl_library.h"
#include "report/sending/netrc_file.h"
#include "report/wording.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string_view>
#include <tuple>

namespace report {
namespace {

constexpr const char* partSuffix = ".part";

// libcurl's own words carry the time the try took; the same failure must read the same each
// hour, or the running program's one box for it would open again.
std::string withoutElapsedTime(std::string detail) {
    constexpr std::string_view after = " after ";
    for (std::size_t at = detail.find(after); at != std::string::npos;
         at = detail.find(after, at + 1)) {
        const std::size_t digits = at + after.size();
        std::size_t end = digits;
        while (end < detail.size() && std::isdigit(static_cast<unsigned char>(detail[end])) != 0) {
            ++end;
        }
        for (const std::string_view unit :
             {std::string_view(" milliseconds"), std::string_view(" ms")}) {
            if (end > digits && detail.compare(end, unit.size(), unit) == 0) {
                detail.erase(at, end + unit.size() - at);
                break;
            }
        }
    }
    return detail;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curlLibrary().easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curlLibrary().slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

std::string escaped(CURL* easy, std::string_view text) {
    char* out = curlLibrary().easy_escape(easy, text.data(), static_cast<int>(text.size()));
    std::string result = out != nullptr ? out : "";
    curlLibrary().free(out);
    return result;
}

// The folder's parts escaped one by one; a folder from the root starts with "%2F", which the
// URL form needs to tell it from one under the login's own folder.
std::string folderPath(CURL* easy, const std::string& folder) {
    std::string path = folder.starts_with('/') ? "%2F" : "";
    for (std::size_t start = 0; start < folder.size();) {
        const std::size_t slash = std::min(folder.find('/', start), folder.size());
        if (slash > start) {
            path += escaped(easy, std::string_view(folder).substr(start, slash - start)) + "/";
        }
        start = slash + 1;
    }
    return path;
}

// What is read out of memory into the upload.
struct Source {
    std::string_view bytes;
    std::size_t at = 0;
};

std::size_t readSource(char* buffer, std::size_t size, std::size_t count, void* data) {
    auto* source = static_cast<Source*>(data);
    const std::size_t n = std::min(size * count, source->bytes.size() - source->at);
    std::memcpy(buffer, source->bytes.data() + source->at, n);
    source->at += n;
    return n;
}

// libcurl asks at least once a second whether to go on.
int goOn(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* flag = static_cast<const std::atomic<bool>*>(cancel);
    return flag != nullptr && flag->load() ? 1 : 0;
}

// With required, libcurl asks AUTH TLS first and goes no further, not even to USER, when the
// server refuses it; the files then go over TLS too.
long sslUse(TlsUse use) {
    switch (use) {
    case TlsUse::required:
        return CURLUSESSL_ALL;
    case TlsUse::ifOffered:
        return CURLUSESSL_TRY;
    case TlsUse::never:
        break;
    }
    return CURLUSESSL_NONE;
}

class Sender {
public:
    Sender(const FtpTarget& target, const std::string& netrcFile, const UploadLimits& limits,
           const std::atomic<bool>* cancel, const std::string& trustedCertificates)
        : target_(target), easy_(curlLibrary().easy_init()) {
        if (!easy_) {
            throw ReportError(say({"cannot send to %1: libcurl could not start",
                                   "отправка на %1 невозможна: libcurl не запустился"},
                                  {where()}));
        }
        base_ = "ftp://" + escaped(easy_.get(), target.user) + "@" + target.server + "/" +
                folderPath(easy_.get(), target.folder);
        CURL* e = easy_.get();
        curlLibrary().easy_setopt(e, CURLOPT_ERRORBUFFER, error_);
        curlLibrary().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp");
        curlLibrary().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curlLibrary().easy_setopt(e, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
        curlLibrary().easy_setopt(e, CURLOPT_NETRC_FILE, netrcFile.c_str());
        curlLibrary().easy_setopt(e, CURLOPT_USE_SSL, sslUse(target.tls));
        if (!trustedCertificates.empty()) {
            curlLibrary().easy_setopt(e, CURLOPT_CAINFO, trustedCertificates.c_str());
        }
        curlLibrary().easy_setopt(e, CURLOPT_FTP_CREATE_MISSING_DIRS,
                                  static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
        curlLibrary().easy_setopt(e, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
        curlLibrary().easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits.responseSeconds);
        curlLibrary().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curlLibrary().easy_setopt(e, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
        curlLibrary().easy_setopt(e, CURLOPT_TIMEOUT, limits.totalSeconds);
        curlLibrary().easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curlLibrary().easy_setopt(e, CURLOPT_READFUNCTION, readSource);
        curlLibrary().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curlLibrary().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, goOn);
        curlLibrary().easy_setopt(e, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    }

    // "ftp://host/folder/" as the observer wrote it, without the user.
    std::string where() const {
        std::string folder = target_.folder;
        if (!folder.empty() && !folder.ends_with('/')) {
            folder += '/';
        }
        return "ftp://" + target_.server + (folder.starts_with('/') ? "" : "/") + folder;
    }

    // Stores the file's bytes under the name, then sends the commands after it. The quote
    // error alone is returned; every other failure throws, naming the file.
    CURLcode store(const OutputFile& file, const std::string& name, curl_slist* after) {
        CURL* e = easy_.get();
        Source source{file.bytes};
        const std::string url = base_ + escaped(e, name);
        error_[0] = 0;
        curlLibrary().easy_setopt(e, CURLOPT_URL, url.c_str());
        curlLibrary().easy_setopt(e, CURLOPT_READDATA, &source);
        curlLibrary().easy_setopt(e, CURLOPT_INFILESIZE_LARGE,
                                  static_cast<curl_off_t>(file.bytes.size()));
        curlLibrary().easy_setopt(e, CURLOPT_POSTQUOTE, after);
        const CURLcode result = curlLibrary().easy_perform(e);
        curlLibrary().easy_setopt(e, CURLOPT_POSTQUOTE, nullptr);
        if (result != CURLE_OK && result != CURLE_QUOTE_ERROR) {
            fail(file.name, result);
        }
        return result;
    }

private:
    [[noreturn]] void fail(const std::string& name, CURLcode result) const {
        // libcurl's words may quote the server's.
        const std::string detail = platform::shownText(
            withoutElapsedTime(error_[0] != 0 ? error_ : curlLibrary().easy_strerror(result)));
        std::string why;
        switch (result) {
        case CURLE_LOGIN_DENIED:
            why = say({"the server refused the login of \"%1\" (is the password for this "
                       "machine and login in .netrc right?)",
                       "сервер не принял пользователя «%1» (верен ли пароль для этого сервера и "
                       "пользователя в .netrc?)"},
                      {platform::shownText(target_.user)});
            break;
        case CURLE_OPERATION_TIMEDOUT:
            why = say({"the server did not answer in time (%1)",
                       "сервер не ответил вовремя (системная причина: %1)"},
                      {detail});
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            why = say({"no server answers there (%1)",
                       "там не отвечает ни один сервер (системная причина: %1)"},
                      {detail});
            break;
        case CURLE_UPLOAD_FAILED:
        case CURLE_PARTIAL_FILE:
            why = say({"the server did not keep the file, its disk may be full (%1)",
                       "сервер не сохранил файл, возможно, его диск полон (системная причина: "
                       "%1)"},
                      {detail});
            break;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            why = say(
                {"the connection broke off (%1)", "соединение оборвалось (системная причина: %1)"},
                {detail});
            break;
        case CURLE_ABORTED_BY_CALLBACK:
            why = say({"the send was broken off", "отправка прервана"});
            break;
        case CURLE_USE_SSL_FAILED:
            why = say({"the server offers no TLS, which tls=required asks for, so nothing was "
                       "sent, not even the login (%1)",
                       "сервер не предлагает TLS, которого требует tls=required, поэтому ничего "
                       "не отправлено, даже имя пользователя (системная причина: %1)"},
                      {detail});
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
            why = say({"the server's TLS certificate cannot be trusted, so nothing was sent (%1)",
                       "сертификату TLS сервера нельзя доверять, поэтому ничего не отправлено "
                       "(системная причина: %1)"},
                      {detail});
            break;
        default:
            why = say({"%1", "системная причина: %1"}, {detail});
        }
        throw ReportError(say({"cannot send %1 to %2: %3", "не удалось отправить %1 на %2: %3"},
                              {name, where(), why}));
    }

    FtpTarget target_;
    Easy easy_;
    std::string base_;
    char error_[CURL_ERROR_SIZE] = {};
};

List commands(const std::vector<std::string>& lines) {
    List list;
    for (const std::string& line : lines) {
        curl_slist* longer = curlLibrary().slist_append(list.get(), line.c_str());
        if (longer == nullptr) {
            throw ReportError(
                say({"cannot send: out of memory", "отправка невозможна: не хватает памяти"}));
        }
        static_cast<void>(list.release());
        list.reset(longer);
    }
    return list;
}

} // namespace

std::vector<std::string> uploadFiles(const FtpTarget& target, const std::vector<OutputFile>& files,
                                     const std::string& netrcFile, const UploadLimits& limits,
                                     const std::atomic<bool>* cancel,
                                     const std::string& trustedCertificates) {
    const std::tuple<const std::string*, const char*, Wording> needed[] = {
        {&target.server,
         "--server",
         {"no FTP server to send to: set \"server\" of [rmob] (in radiometeor: Обсерватория → "
          "Станция RMOB...) or give %1",
          "не задан FTP-сервер для отправки: впишите его в «Обсерватория» → «Станция RMOB...» "
          "(ключ «server» раздела [rmob]) или укажите %1"}},
        {&target.user,
         "--user",
         {"no FTP user to send to: set \"user\" of [rmob] (in radiometeor: Обсерватория → "
          "Станция RMOB...) or give %1",
          "не задан пользователь FTP для отправки: впишите его в «Обсерватория» → «Станция "
          "RMOB...» (ключ «user» раздела [rmob]) или укажите %1"}},
    };
    for (const auto& [value, option, wording] : needed) {
        if (value->empty()) {
            throw ReportError(say(wording, {option}));
        }
    }
    checkNetrc(netrcFile);
    curlLibrary(); // loaded here, before anything is sent
    Sender sender(target, netrcFile, limits, cancel, trustedCertificates);
    std::vector<std::string> renames;
    std::vector<std::string> removals;
    for (const OutputFile& file : files) {
        renames.push_back("RNFR " + file.name + partSuffix);
        renames.push_back("RNTO " + file.name);
        // A failure here is no failure of the send: the file is in place by then.
        removals.push_back("*DELE " + file.name + partSuffix);
    }
    const List renameAll = commands(renames);
    CURLcode renamed = CURLE_OK;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const bool last = i + 1 == files.size();
        renamed =
            sender.store(files[i], files[i].name + partSuffix, last ? renameAll.get() : nullptr);
    }
    if (renamed == CURLE_QUOTE_ERROR) {
        const List removeAll = commands(removals);
        for (std::size_t i = 0; i < files.size(); ++i) {
            const bool last = i + 1 == files.size();
            sender.store(files[i], files[i].name, last ? removeAll.get() : nullptr);
        }
    }
    std::vector<std::string> sent;
    for (const OutputFile& file : files) {
        sent.push_back(sender.where() + file.name);
    }
    return sent;
}

} // namespace report
