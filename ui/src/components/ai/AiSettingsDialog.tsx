import { useEffect, useRef, useState } from 'react';
import { catalogueSettings, FALLBACK_MAX_TOKENS, FALLBACK_TEMPERATURE, type ProviderSettings } from '../../services/ai/providerSettings';
import { useAiStore } from '../../stores/aiStore';
import { useAppServices } from '../AppServicesContext';
import { Button } from '../Button';
import { Modal } from '../Modal';

export const MAX_TOKEN_CHOICES = [1024, 2048, 4096, 8192, 16384, 32768];
/** How long "saved" stays on screen before the dialog closes. */
export const CLOSE_AFTER_SAVE_MS = 800;

type StatusKind = 'success' | 'failure' | 'muted';
interface Status {
  text: string;
  kind: StatusKind;
}

const NO_STATUS: Status = { text: '', kind: 'muted' };

/** What the form shows for a provider: its saved settings, else its catalogue entry's with no key. */
function formFor(provider: string, saved: ProviderSettings | undefined, entry: ReturnType<typeof findEntry>): ProviderSettings {
  if (saved) return saved;
  if (entry) return catalogueSettings(entry);
  return { provider, apiKey: '', endpoint: '', model: '', temperature: FALLBACK_TEMPERATURE, maxTokens: FALLBACK_MAX_TOKENS };
}

const findEntry = (provider: string) => useAiStore.getState().providers.find((candidate) => candidate.id === provider);

interface AiSettingsDialogProps {
  /** The provider whose settings the form shows. */
  provider: string;
  onProviderChange: (provider: string) => void;
  onClose: () => void;
}

/** One provider's settings at a time: its key (kept in the system keyring), endpoint, model and limits. */
export function AiSettingsDialog({ provider, onProviderChange, onClose }: AiSettingsDialogProps) {
  const { apiKeys, assistant } = useAppServices();
  const providers = useAiStore((state) => state.providers);
  const saved = useAiStore((state) => state.configs[provider]);
  const keyringUnavailable = useAiStore((state) => state.keyringUnavailable);
  const entry = providers.find((candidate) => candidate.id === provider);

  const [form, setForm] = useState<ProviderSettings>(() => formFor(provider, saved, entry));
  const [keyShown, setKeyShown] = useState(false);
  const [status, setStatus] = useState<Status>(NO_STATUS);
  const [testing, setTesting] = useState(false);
  const closeTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  /** The settings this dialog saved last: they are what the form shows already, status included. */
  const savedHere = useRef<ProviderSettings | null>(null);

  useEffect(() => {
    if (saved !== undefined && saved === savedHere.current) return;
    setForm(formFor(provider, saved, entry));
    setStatus(NO_STATUS);
  }, [provider, saved, entry]);

  useEffect(() => () => clearTimeout(closeTimer.current), []);

  const change = (fields: Partial<ProviderSettings>) => setForm((current) => ({ ...current, ...fields }));
  const keyBlank = form.apiKey.trim() === '';
  const openAiFormat = entry?.api_format === 'openai';

  async function save(): Promise<void> {
    if (keyBlank) return;
    const settings = { ...form, provider };
    savedHere.current = settings;
    const kept = apiKeys.save(settings);
    useAiStore.getState().setActiveProvider(provider);
    if (await kept) {
      setStatus({ text: '✅ 配置已保存', kind: 'success' });
      closeTimer.current = setTimeout(onClose, CLOSE_AFTER_SAVE_MS);
    } else {
      // The dialog stays open: the user is to read that the key will not outlive this run.
      setStatus({ text: '✅ 配置已保存，但 API Key 仅在本次运行期间保留', kind: 'success' });
    }
  }

  async function reset(): Promise<void> {
    await apiKeys.remove(provider);
    setForm(formFor(provider, undefined, findEntry(provider)));
    setStatus(NO_STATUS);
  }

  async function test(): Promise<void> {
    if (keyBlank) return;
    setTesting(true);
    setStatus({ text: '正在测试连接...', kind: 'muted' });
    const { ok, status: text } = await assistant.testConnection({ ...form, provider });
    setStatus({ text, kind: ok ? 'success' : 'failure' });
    setTesting(false);
  }

  return (
    <Modal isOpen onClose={onClose} title="AI 模型配置" size="lg">
      <div className="ai-settings">
        <div className="ai-provider-pills" role="radiogroup" aria-label="服务商">
          {providers.map((candidate) => (
            <button
              key={candidate.id}
              type="button"
              role="radio"
              aria-checked={candidate.id === provider}
              className={`ai-provider-pill${candidate.id === provider ? ' ai-provider-pill-active' : ''}`}
              onClick={() => onProviderChange(candidate.id)}
            >
              {candidate.name}
            </button>
          ))}
        </div>

        <div className="ai-format-strip">
          API 格式：{openAiFormat ? 'OpenAI 兼容' : 'Anthropic Messages API'}
          {' · '}
          {openAiFormat ? '支持: OpenAI / DeepSeek / 智谱 / 通义千问 / Moonshot' : '仅支持: Anthropic Claude'}
        </div>

        {keyringUnavailable !== null && (
          <div className="ai-keyring-notice" role="note">
            ⚠️ {keyringUnavailable}；API Key 仅在本次运行期间保留，不会写入磁盘。
          </div>
        )}

        <label className="ai-field">
          <span className="ai-field-label">API Key</span>
          <span className="ai-key-row">
            <input
              className="ai-key-input"
              type={keyShown ? 'text' : 'password'}
              placeholder="输入 API Key..."
              autoComplete="off"
              spellCheck={false}
              value={form.apiKey}
              onChange={(event) => {
                change({ apiKey: event.currentTarget.value });
                setStatus(NO_STATUS);
              }}
            />
            <button
              type="button"
              className="ai-key-toggle"
              aria-label={keyShown ? '隐藏 API Key' : '显示 API Key'}
              onClick={() => setKeyShown(!keyShown)}
            >
              {keyShown ? '🙈' : '👁️'}
            </button>
          </span>
        </label>

        <label className="ai-field">
          <span className="ai-field-label">API 端点</span>
          <input
            className="ai-endpoint-input"
            value={form.endpoint}
            spellCheck={false}
            onChange={(event) => change({ endpoint: event.currentTarget.value })}
          />
        </label>

        <label className="ai-field">
          <span className="ai-field-label">模型</span>
          <select className="ai-model-select" value={form.model} onChange={(event) => change({ model: event.currentTarget.value })}>
            {(entry?.models ?? []).map((model) => (
              <option key={model.id} value={model.id}>
                {model.name}
              </option>
            ))}
          </select>
        </label>
        {provider === 'custom' && (
          <input
            className="ai-model-input"
            aria-label="模型名称"
            placeholder="输入模型名称，如 llama3"
            spellCheck={false}
            value={form.model}
            onChange={(event) => change({ model: event.currentTarget.value })}
          />
        )}

        <label className="ai-field">
          <span className="ai-field-label">{`温度 (${form.temperature.toFixed(1)})`}</span>
          <input
            className="ai-temperature"
            type="range"
            min={0}
            max={2}
            step={0.1}
            value={form.temperature}
            onChange={(event) => change({ temperature: Number(event.currentTarget.value) })}
          />
          <span className="ai-range-ends">
            <span>精确</span>
            <span>创意</span>
          </span>
        </label>

        <label className="ai-field">
          <span className="ai-field-label">最大 Tokens</span>
          <select
            className="ai-max-tokens"
            value={form.maxTokens}
            onChange={(event) => change({ maxTokens: Number(event.currentTarget.value) })}
          >
            {MAX_TOKEN_CHOICES.map((tokens) => (
              <option key={tokens} value={tokens}>
                {tokens}
              </option>
            ))}
          </select>
        </label>

        <div className={`ai-settings-status ai-status-${status.kind}`} role="status">
          {status.text}
        </div>

        <div className="ai-settings-buttons">
          <Button variant="danger" onClick={() => void reset()}>
            重置配置
          </Button>
          <span className="ai-settings-gap" />
          <Button variant="secondary" onClick={onClose}>
            取消
          </Button>
          <Button variant="secondary" disabled={testing || keyBlank} onClick={() => void test()}>
            {testing ? '测试中...' : '测试连接'}
          </Button>
          <Button variant="primary" disabled={keyBlank} onClick={() => void save()}>
            保存配置
          </Button>
        </div>
      </div>
    </Modal>
  );
}
