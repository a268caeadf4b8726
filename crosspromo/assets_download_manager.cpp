/*
 * Turns demands for remote files into a limited number of parallel downloads. QueueAssetDownload
 * records the demand in the `requests` table and the waiting queue, ProcessQueue and
 * StartNextDownload move requests into free slots, and the two completion handlers free the slot
 * and trigger the next start. Requests stay in the table after success, failure, refusal or a
 * stop, and finding them there is what prevents a second download of the same address.
 */
#include "crosspromo/assets_download_manager.h"

#include <algorithm>

#include "core/logging/log.h"
#include "core/services/assets_service_interface.h"
#include "core/services/core.h"
#include "crosspromo/url_policy.h"

namespace Mirvalen::CrossPromo {

namespace {

void WritePath(const AssetRequest::Element& element, const std::string& path)
{
    (element.isContent ? element.ad->localContentAssetUrl : element.ad->localHostAssetUrl) = path;
}

} // namespace

bool AssetsDownloadManager::QueueAssetDownload(const std::string& remoteUrl, bool isContent,
                                               std::shared_ptr<AdData> element, int priority)
{
    std::lock_guard lock(requestLock);
    bool waiting = true;
    if (auto found = requests.find(remoteUrl); found != requests.end()) {
        AssetRequest& request = *found->second;
        const AssetRequest::Element demand{std::move(element), isContent};
        const bool known = std::any_of(request.elements.begin(), request.elements.end(), [&](const auto& e) {
            return e.ad == demand.ad && e.isContent == demand.isContent;
        });
        if (!known) request.elements.push_back(demand);
        if (!request.localUrl.empty()) {
            WritePath(demand, request.localUrl);
            waiting = false;
        } else if (!request.isBeingDownloaded && queue.Contains(found->second)) {
            // The new priority is half of the smaller of the two values. A request waiting at 5
            // that is asked for again at 2 moves to min(2.5, 1) = 1, and a further demand at 2
            // moves it to 0.5.
            const float current = queue.GetPriority(found->second);
            queue.UpdatePriority(found->second, std::min(current * 0.5f, static_cast<float>(priority) * 0.5f));
        } else {
            // Reached when the request is running, has failed, or was dropped from the queue by
            // StopAllDownloads. The ad is still listed, so a running download will serve it.
            waiting = false;
        }
    } else {
        auto request = std::make_shared<AssetRequest>();
        request->remoteUrl = remoteUrl;
        request->isContent = isContent;
        request->elements.push_back({std::move(element), isContent});
        // Entered before the address is checked, so a refused address is remembered too. A later
        // demand finds it, logs nothing and returns false.
        requests.emplace(remoteUrl, request);
        // The addresses come from the ad server's answer, and a host page is run by the web view: only https (or
        // plain http to a loopback test host) is fetched. A refused address is a failed request, never retried.
        if (!UrlPolicy::MayRequest(remoteUrl)) {
            request->isBeingDownloaded = true;
            Log::ErrorFormat("[CP] Refused to download asset {0}: only https addresses are fetched.", remoteUrl);
            return false;
        }
        queue.Enqueue(std::move(request), static_cast<float>(priority));
    }
    // `waiting` was decided before this call. A new request whose file completes inside it
    // therefore still returns true.
    ProcessQueue();
    return waiting;
}

bool AssetsDownloadManager::IsQueued(const std::string& assetUrl) const
{
    std::lock_guard lock(requestLock);
    auto found = requests.find(assetUrl);
    return found != requests.end() && queue.Contains(found->second);
}

void AssetsDownloadManager::StopAllDownloads()
{
    std::lock_guard lock(requestLock);
    queue.Clear();
}

void AssetsDownloadManager::ProcessQueue()
{
    // A completion inside StartNextDownload calls back into here, raises the counter and returns
    // at the flag. The outer loop then sees 1 again and makes the next attempt, so the stack does
    // not grow with the number of stored files.
    ++pendingStarts;
    if (processing) return;
    processing = true;
    // Clears the flag even when an exception leaves the loop; with the flag stuck, all later
    // starts would return early.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{processing};
    while (pendingStarts > 0) {
        --pendingStarts;
        StartNextDownload();
    }
}

void AssetsDownloadManager::StartNextDownload()
{
    std::unique_lock lock(requestLock);
    // An attempt that finds no free slot is simply dropped. Nothing is lost, because each finished
    // download makes a new attempt.
    if (activeDownloads >= maximumActiveDownloads || queue.Count() == 0) return;
    // Counted before the service is called, since a completion inside that call already subtracts
    // one.
    ++activeDownloads;
    const std::shared_ptr<AssetRequest> request = queue.Dequeue();
    request->isBeingDownloaded = true;
    const auto assets = Core::GetService<Assets::IAssetsService>();
    if (!assets) {
        // Without a service the request can never finish: it fails now and gives its slot back, so that the
        // requests after it are not stuck behind a slot that is never freed.
        lock.unlock();
        OnDownloadFailed(request->remoteUrl, "No assets service to download with.", 0);
        return;
    }
    // The callbacks hold a weak handle instead of `this`, so an answer that arrives after the
    // manager is gone does nothing.
    const auto self = anchor.Handle();
    assets->DownloadTemporaryResource(
        request->remoteUrl, ResourceVersion, {},
        [self](const std::shared_ptr<Assets::IAssetFileDownloadRequest>& download) {
            if (auto* manager = self.Get()) manager->OnDownloadSucceeded(download);
        },
        [self](const std::shared_ptr<Assets::IAssetFileDownloadRequest>& download) {
            if (auto* manager = self.Get()) {
                manager->OnDownloadFailed(download->FileUrl(), download->Error(), download->StatusCode());
            }
        });
}

void AssetsDownloadManager::OnDownloadSucceeded(const std::shared_ptr<Assets::IAssetFileDownloadRequest>& download)
{
    const std::string path = download->DestinationPath().value_or("");
    Log::InfoFormat("[CP] Received asset {0} {1}", download->FileUrl(), path);
    {
        std::lock_guard lock(requestLock);
        // The table is keyed by the address as it was asked for, so this relies on the download
        // reporting that address unchanged.
        if (auto found = requests.find(download->FileUrl()); found != requests.end()) {
            found->second->localUrl = path;
            for (const auto& element : found->second->elements) WritePath(element, path);
        } else {
            Log::WarningFormat("[CP] Could not find matching request for url {0}", download->FileUrl());
        }
    }
    // The slot must be freed before the next attempt. The other way round, the attempt would still
    // count three active downloads and leave the waiting request where it is.
    --activeDownloads;
    ProcessQueue();
}

// The request is left with an empty `localUrl` and `isBeingDownloaded` set, which sends later
// demands for the address to the branch that returns false.
void AssetsDownloadManager::OnDownloadFailed(const std::string& url, const std::string& error, std::int32_t statusCode)
{
    --activeDownloads;
    Log::ErrorFormat("[CP] Could not download asset {0} with error {1} status code {2}", url, error, statusCode);
    ProcessQueue();
}

} // namespace Mirvalen::CrossPromo
